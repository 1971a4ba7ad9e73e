#pragma once
// The panels keep their own light colours under every desktop theme (the white list, the light
// grey bars, the orange frames and the balloon's orange); the toolkit controls on them get text and
// background colours that match, so a dark or high-contrast theme never puts light text or dark
// fields on a light panel.
#include <wx/colour.h>

class wxWindow;

namespace panelcolours {
// Text on the panels, their fields and their buttons.
inline const wxColour kText(0, 0, 0);
// The background of text fields.
inline const wxColour kField(255, 255, 255);
// The orange of the frames, lines and the selected day, and the light grey of the bars.
inline const wxColour kOrange(255, 153, 51);
inline const wxColour kBarGrey(249, 249, 249);
} // namespace panelcolours

// Gives a control on a panel the panel's colours, whatever the theme: dark text; white text
// fields; light buttons, choice lists and check boxes. Labels keep the background their creator
// gave them, and a label with a colour of its own keeps it. Links are left alone: they draw in the
// colours their creator gives when they are generic (wxGenericHyperlinkCtrl), which panels use.
void keepPanelColours(wxWindow* control);
