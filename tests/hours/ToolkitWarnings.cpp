/*
 * Registers a handler for warnings and criticals in each of five GLib log domains; each handler
 * appends "domain: message" to messages_ and then hands the message to GLib's default handler, so
 * it still reaches the log. The destructor removes each handler by index, so handlers_[i] must
 * belong to kDomains[i].
 */
#include "ToolkitWarnings.h"

#include <glib.h>

namespace {

const char* const kDomains[] = {"Gtk", "Gdk", "GLib", "GLib-GObject", "GLib-GIO"};

void collect(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data) {
    auto* messages = static_cast<std::vector<std::string>*>(data);
    messages->push_back(std::string(domain ? domain : "") + ": " + (message ? message : ""));
    g_log_default_handler(domain, level, message, nullptr);
}

} // namespace

ToolkitWarnings::ToolkitWarnings() {
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL);
    for (const char* domain : kDomains) {
        handlers_.push_back(g_log_set_handler(domain, levels, collect, &messages_));
    }
}

ToolkitWarnings::~ToolkitWarnings() {
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        g_log_remove_handler(kDomains[i], handlers_[i]);
    }
}
