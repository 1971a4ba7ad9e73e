/*
 * Chooses the notice route and builds a notice's actions with labels translated by key.
 */
#include "mainwindow/NoticeRoute.h"

#include "l10n/Translations.h"

NoticeRoute noticeRoute(bool wayland, int nativeNotices, bool serviceAvailable) {
    // Without a service the route is always the balloon. Otherwise Wayland alone forces the
    // desktop route, and elsewhere only the setting value 1 does, so 0 or 2 gives a balloon.
    if (!serviceAvailable) {
        return NoticeRoute::Balloon;
    }
    return wayland || nativeNotices == 1 ? NoticeRoute::Desktop : NoticeRoute::Balloon;
}

std::vector<NoticeAction> noticeActions(const Translations& texts, bool hasGoButton) {
    std::vector<NoticeAction> actions{{kTextAction, texts.translate("ti_open_horalux")}};
    if (hasGoButton) {
        actions.push_back({kGoAction, texts.translate("ws_weekoverviews")});
    }
    return actions;
}
