#pragma once
// The tray icon's tooltip: the window's title, which says the program is offline while the
// server does not answer.
#include <string>

class Translations;

// In the current language of `texts`.
std::string trayTooltip(const Translations& texts, const std::string& title, bool offline);
