#pragma once
// Where the program's notices go: the main window shows each as a balloon in the corner of the
// screen. The week-state monitor and the daily reminder decide what to say; the sink only shows.
#include <string>

class NoticeSink {
public:
    virtual ~NoticeSink() = default;
    // Shows one notice. With a go address the balloon carries the go image, which opens that
    // address in the browser; with an empty one a click on the text brings up the week panel.
    virtual void showNotice(const std::string& title, const std::string& message,
                            const std::string& goUrl) = 0;
};
