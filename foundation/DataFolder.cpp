/*
 * Builds the data-folder path below the user's data home; an unknown home is reported and gives an
 * empty path.
 */
#include "foundation/DataFolder.h"

#include "platform/Folders.h"

std::string dataFolder(const FailureReporter& report) {
    return dataFolderBelow(userDataHome(), report);
}

std::string dataFolderBelow(const std::string& dataHome, const FailureReporter& report) {
    std::string base = dataHome;
    if (base.empty()) {
        if (report) {
            report("e_data_folder_not_retrieved");
        }
        return {};
    }
    // Trailing slashes are stripped, except a lone "/" root, so "/home/a//" becomes "/home/a".
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return pathInFolder(base, "Horalux");
}
