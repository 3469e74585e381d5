/*
 * Sets the application's tooltip timing in two parts: a proxy around the current style supplies
 * the delay before a hint shows and a zero follow-up delay, and an event filter on the application
 * sees every tooltip event. For ordinary widgets the filter only gives a display time to widgets
 * that have none, and Qt shows the hint. For the viewport of a header or item view, the filter
 * reads the hint from the model, shows it itself and consumes the event. applyHintTimes needs a
 * running QApplication.
 */
#include "ui/HintTimes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>

namespace marovel::ui {
namespace {

class HintStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        switch (hint) {
        case SH_ToolTip_WakeUpDelay:
            return HintPause;
        case SH_ToolTip_FallAsleepDelay:
            // Qt follows a hint within 20 ms while this runs; without it the next hint waits
            // the same pause as the first.
            return 0;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

// Gives every hint its display time: widgets through their own duration, item views and headers
// (whose hints come from the model) by showing the hint here.
class HintDuration final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (const auto* help = static_cast<QHelpEvent*>(event); QWidget* view = widget->parentWidget()) {
            QString text;
            // Headers are checked first because a QHeaderView is also a QAbstractItemView; here
            // the hint is the model's header data for the section under the pointer, and no
            // section (-1) gives no text.
            if (auto* header = qobject_cast<QHeaderView*>(view); header && header->viewport() == widget) {
                const int section = header->logicalIndexAt(help->pos());
                if (section >= 0 && header->model())
                    text = header->model()->headerData(section, header->orientation(), Qt::ToolTipRole).toString();
            } else if (auto* items = qobject_cast<QAbstractItemView*>(view); items && items->viewport() == widget) {
                text = items->indexAt(help->pos()).data(Qt::ToolTipRole).toString();
            } else {
                return setDuration(widget);
            }
            if (text.isEmpty()) {
                QToolTip::hideText();
                // An empty hint hides any hint on show, and returning true still keeps the view
                // from showing its own.
                event->ignore();
            } else {
                QToolTip::showText(help->globalPos(), text, widget, {}, HintHidePause);
            }
            return true;
        }
        return setDuration(widget);
    }

private:
    static bool setDuration(QWidget* widget)
    {
        // A negative duration lets Qt choose one from the text's length, and a duration the widget
        // set itself is kept; returning false passes the event on, so Qt shows the hint.
        if (widget->toolTipDuration() < 0)
            widget->setToolTipDuration(HintHidePause);
        return false;
    }
};

}  // namespace

void applyHintTimes()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const QString name = u"marovelHintTimes"_qs;
    // The named child is the filter from an earlier call, so a second call stops here; without a
    // QApplication nothing is installed.
    if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    QApplication::setStyle(new HintStyle(QApplication::style()->name()));
    auto* filter = new HintDuration(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}

}  // namespace marovel::ui
