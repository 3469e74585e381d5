#pragma once

// The embedded web browser of the navigation window, behind a small interface. Its engine (Qt
// WebEngine) maps a large set of libraries that most starts of the program never need, so it
// lives in a module beside the program that is loaded the first time a browser is made.

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

namespace marovel::ui {

class EmbeddedBrowser {
public:
    // What the browser reports, on the user-interface thread.
    struct Events {
        std::function<void(bool ok)> loadFinished;  // the top-level document, never a frame
        std::function<void(const QString& title)> titleChanged;
    };

    virtual ~EmbeddedBrowser() = default;

    // The browser's widget, a child of the parent it was made for; deleting it deletes the browser.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& address) = 0;
    virtual QUrl url() const = 0;
    virtual void stop() = 0;
    // Runs SCRIPT in the top-level document; DONE gets its result later, and is not called once
    // the browser is gone.
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant& result)> done) = 0;
};

// A new browser in PARENT, loading the module on first use; null when there is no engine (none is
// built for Windows; elsewhere the module may be missing or broken, which is logged).
EmbeddedBrowser* createEmbeddedBrowser(QWidget* parent, EmbeddedBrowser::Events events);

// The folder the module is looked for in: the program's own unless set (tests and benchmarks,
// whose programs do not sit beside it).
void setBrowserModuleFolder(const QString& folder);

}  // namespace marovel::ui

// The module's entry point.
using MarovelCreateBrowserFn = marovel::ui::EmbeddedBrowser* (*)(QWidget* parent,
                                                                 const marovel::ui::EmbeddedBrowser::Events& events);
inline constexpr const char* MarovelCreateBrowserSymbol = "MarovelCreateBrowser";
