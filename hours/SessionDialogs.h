#pragma once
// The week session's questions to the user as message boxes: unsaved hours before a date change
// or a submission (Save is the default button, so Enter saves), the submission's confirmation
// and an entry changed on the server while the user's change waited; and the box with a fault's
// detail.
#include "hours/WeekSession.h"

#include <string>

class Translations;

class SessionDialogs : public SessionQuestions {
public:
    // Boxes in the current language of `texts`.
    explicit SessionDialogs(const Translations& texts) : texts_(texts) {}
    UnsavedAnswer askUnsaved(UnsavedCase what) override;
    bool confirmSubmit() override;
    ConflictAnswer askConflict(const std::string& text) override;
    void showError(const std::string& text);

private:
    const Translations& texts_;
};
