#pragma once

#include <string>
#include <vector>

namespace trelk::reports {

// The pictures a Customer Handout shows, in order: header, footer, the radio's front and the
// numbered callouts of its controls. A display radio has 10 callouts (13 files), a rotary
// radio 11 (14 files).
std::vector<std::string> HandoutPictureNames(bool displayModel);

// The handout's pictures that can be opened for reading in the directory, in list order.
struct FoundPictures {
    std::vector<std::string> found;
    bool complete = false; // every picture of the list was found
};
FoundPictures FindHandoutPictures(const std::string& directory, bool displayModel);

} // namespace trelk::reports
