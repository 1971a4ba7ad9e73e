/*
 * Applies a CSS string to a GTK 3 control and to every widget inside it. GTK is called through
 * function pointers that dlsym finds in the already loaded process. The pointers are looked up
 * once, in a function-local static, and styling goes ahead only when all eight are found. Each
 * call loads a new provider from the CSS, adds it to the widget tree with a recursive walk, then
 * drops its own reference. On other toolkits the function does nothing.
 */
#include "ui/ControlStyle.h"

#include <wx/window.h>

#ifdef __WXGTK3__
#include <dlfcn.h>
#endif

#ifdef __WXGTK3__
namespace {

// The few GTK calls needed, looked up in the running process (wx has loaded GTK already).
// Missing functions leave the control as the theme draws it.
struct GtkCalls {
    using Callback = void (*)(void* widget, void* data);
    void* (*cssProviderNew)() = nullptr;
    int (*cssProviderLoadFromData)(void* provider, const char* data, long length,
                                   void** error) = nullptr;
    void* (*widgetGetStyleContext)(void* widget) = nullptr;
    void (*styleContextAddProvider)(void* context, void* provider, unsigned priority) = nullptr;
    unsigned long (*containerGetType)() = nullptr;
    int (*typeCheckInstanceIsA)(void* instance, unsigned long type) = nullptr;
    void (*containerForall)(void* container, Callback callback, void* data) = nullptr;
    void (*objectUnref)(void* object) = nullptr;

    // A symbol that is not in the process leaves the pointer null, which complete() then reports.
    template <typename F> static void find(F& function, const char* name) {
        function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    }
    GtkCalls() {
        find(cssProviderNew, "gtk_css_provider_new");
        find(cssProviderLoadFromData, "gtk_css_provider_load_from_data");
        find(widgetGetStyleContext, "gtk_widget_get_style_context");
        find(styleContextAddProvider, "gtk_style_context_add_provider");
        find(containerGetType, "gtk_container_get_type");
        find(typeCheckInstanceIsA, "g_type_check_instance_is_a");
        find(containerForall, "gtk_container_forall");
        find(objectUnref, "g_object_unref");
    }
    bool complete() const {
        return cssProviderNew && cssProviderLoadFromData && widgetGetStyleContext &&
               styleContextAddProvider && containerGetType && typeCheckInstanceIsA &&
               containerForall && objectUnref;
    }
};

// GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
constexpr unsigned kApplicationPriority = 600;

// Passed through the void* data argument of gtk_container_forall, so the recursive callback
// reaches both the call table and the provider.
struct Styling {
    const GtkCalls& gtk;
    void* provider;
};

// A provider added to a widget's style context styles that widget only, so it goes to each part.
void styleWidgetAndParts(void* widget, void* data) {
    const Styling& styling = *static_cast<const Styling*>(data);
    styling.gtk.styleContextAddProvider(styling.gtk.widgetGetStyleContext(widget), styling.provider,
                                        kApplicationPriority);
    // Only containers have children to walk, so leaf widgets such as labels end the recursion.
    if (styling.gtk.typeCheckInstanceIsA(widget, styling.gtk.containerGetType())) {
        styling.gtk.containerForall(widget, &styleWidgetAndParts, data);
    }
}

} // namespace
#endif

void styleControl(wxWindow* control, const char* css) {
#ifdef __WXGTK3__
    // Built on the first call, so every later call reuses the same lookups.
    static const GtkCalls gtk;
    if (control == nullptr || control->GetHandle() == nullptr || !gtk.complete()) {
        return;
    }
    void* provider = gtk.cssProviderNew();
    // A length of -1 means the CSS is read up to its terminating null. The null error pointer
    // means parse errors are not reported.
    gtk.cssProviderLoadFromData(provider, css, -1, nullptr);
    Styling styling{gtk, provider};
    styleWidgetAndParts(control->GetHandle(), &styling);
    // Each style context that took the provider holds its own reference, so releasing this one
    // keeps the rules in place.
    gtk.objectUnref(provider);
#else
    (void)control;
    (void)css;
#endif
}
