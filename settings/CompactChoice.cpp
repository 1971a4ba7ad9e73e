/*
 * Styles one choice list so that its parts lose their theme's minimum height and vertical padding.
 */
#include "settings/CompactChoice.h"

#include "ui/ControlStyle.h"

#include <wx/choice.h>

void makeChoiceCompact(wxChoice* choice) {
    styleControl(choice, "* { min-height: 0; padding-top: 0; padding-bottom: 0; }"
                         "button { padding-left: 4px; padding-right: 2px; }");
}
