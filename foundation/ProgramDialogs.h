#pragma once
// The program's questions and message boxes without the toolkit: the windows and start-up ask
// through this, the toolkit's form is ui/ToolkitDialogs.h, and tests give their own.
#include <string>

class ProgramDialogs {
public:
    enum class Icon : int { Information = 0, Warning = 1, Error = 2 };

    virtual ~ProgramDialogs() = default;
    // A box with the message and an OK button, without an owner window.
    virtual void showMessage(const std::string& title, const std::string& message, Icon icon) = 0;
    // A Yes/No question without an owner window; true for Yes.
    virtual bool askYesNo(const std::string& title, const std::string& question) = 0;
};
