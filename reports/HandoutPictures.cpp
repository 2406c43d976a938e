/*
 * Lists the picture files a handout needs for one kind of radio and tests which of them a
 * directory really holds.
 */
#include "reports/HandoutPictures.h"

#include <fstream>

namespace trelk::reports {

std::vector<std::string> HandoutPictureNames(bool displayModel)
{
    std::vector<std::string> names = {"HandoutHeader.jpg", "HandoutFooter.jpg",
                                      displayModel ? "Display.jpg" : "Rotary.jpg"};
    const int callouts = displayModel ? 10 : 11;
    for (int n = 1; n <= callouts; ++n)
        names.push_back(std::to_string(n) + ".jpg");
    return names;
}

FoundPictures FindHandoutPictures(const std::string& directory, bool displayModel)
{
    FoundPictures pictures;
    const std::vector<std::string> names = HandoutPictureNames(displayModel);
    for (const std::string& name : names) {
        // Peeking at the first byte also leaves out an empty file, which opens but has nothing to
        // show.
        std::ifstream file(directory + "/" + name, std::ios::binary);
        // A directory of that name opens on some systems but cannot be read.
        if (file && file.peek() != std::ifstream::traits_type::eof())
            pictures.found.push_back(name);
    }
    // The list holds no name twice, so equal counts mean nothing is missing: 12 found of 13 gives
    // false.
    pictures.complete = pictures.found.size() == names.size();
    return pictures;
}

} // namespace trelk::reports
