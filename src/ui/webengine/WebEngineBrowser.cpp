// The module marovel-browser: the embedded browser on Qt WebEngine. The desktop program loads it
// the first time the navigation window opens.

#include "ui/EmbeddedBrowser.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace marovel::ui {
namespace {

class WebEngineBrowser final : public QWebEngineView, public EmbeddedBrowser {
public:
    WebEngineBrowser(QWidget* parent, const Events& events) : QWebEngineView(parent)
    {
        // loadFinished reports the top-level document only; frames never reach here.
        if (events.loadFinished)
            connect(this, &QWebEngineView::loadFinished, this, events.loadFinished);
        if (events.titleChanged)
            connect(this, &QWebEngineView::titleChanged, this, events.titleChanged);
    }

    ~WebEngineBrowser() override
    {
        // The page answers scripts still running when it goes, after this object is half gone.
        *alive_ = false;
    }

    QWidget* widget() override { return this; }
    void load(const QUrl& address) override { setUrl(address); }
    QUrl url() const override { return QWebEngineView::url(); }
    void stop() override { QWebEngineView::stop(); }

    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override
    {
        page()->runJavaScript(script, [alive = alive_, done = std::move(done)](const QVariant& result) {
            if (*alive && done)
                done(result);
        });
    }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace
}  // namespace marovel::ui

extern "C" Q_DECL_EXPORT marovel::ui::EmbeddedBrowser* MarovelCreateBrowser(
    QWidget* parent, const marovel::ui::EmbeddedBrowser::Events& events)
{
    return new marovel::ui::WebEngineBrowser(parent, events);
}
