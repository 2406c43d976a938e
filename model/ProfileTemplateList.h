#pragma once

#include <string>
#include <vector>

namespace trelk {

// The model templates of the installation: every regular file "<name>.ky0" in the directory
// "profiletemplate" below the install path, by name without the extension, sorted as the
// new-profile list shows them (letters without regard to case). Directories named like a
// template are not templates.
std::vector<std::string> ListProfileTemplates();
// The path of the template of a listed name.
std::string ProfileTemplatePath(const std::string& name);

} // namespace trelk
