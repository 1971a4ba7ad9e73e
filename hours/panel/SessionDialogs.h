#pragma once
// The week session's questions to the user as message boxes: unsaved hours before a date change
// or a submission (Save is the default button, so Enter saves), the submission's confirmation,
// an entry changed on the server while the user's change waited, and dropping the hours of a row
// that came back from an earlier run (Cancel is the default); and the box with a fault's detail.
#include "hours/core/WeekSession.h"

#include <string>

class Translations;

class SessionDialogs : public SessionQuestions {
public:
    // Boxes in the current language of `texts`.
    explicit SessionDialogs(const Translations& texts) : texts_(texts) {}
    UnsavedAnswer askUnsaved(UnsavedCase what) override;
    bool confirmSubmit() override;
    ConflictAnswer askConflict(const std::string& text) override;
    bool confirmDiscard(const std::string& project) override;
    void showError(const std::string& text);

private:
    const Translations& texts_;
};
