#include "foundation/DataFolder.h"

#include "platform/XdgFolders.h"

#include <utility>

namespace {

FailureReporter& reporter() {
    static FailureReporter* instance = new FailureReporter;
    return *instance;
}

} // namespace

void setDataFolderFailureReporter(FailureReporter newReporter) {
    reporter() = std::move(newReporter);
}

std::string dataFolder() {
    return dataFolderBelow(xdgDataHome());
}

std::string dataFolderBelow(const std::string& dataHome) {
    std::string base = dataHome;
    if (base.empty()) {
        if (reporter())
            reporter()("e_data_folder_not_retrieved");
        return {};
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return (base == "/" ? std::string() : base) + "/Horalux";
}
