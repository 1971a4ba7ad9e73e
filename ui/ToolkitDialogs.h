#pragma once
// The program's questions and message boxes as the toolkit's message boxes.
#include "foundation/ProgramDialogs.h"

class ToolkitDialogs : public ProgramDialogs {
public:
    void showMessage(const std::string& title, const std::string& message, Icon icon) override;
    bool askYesNo(const std::string& title, const std::string& question) override;
};
