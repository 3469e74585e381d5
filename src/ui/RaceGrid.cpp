#include "ui/RaceGrid.h"

#include "ui/Artwork.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>

#include <array>
#include <functional>

namespace marovel::ui {
namespace {

constexpr QSize BadgeSize(35, 15);
constexpr const char* TypedSearch = "typedSearch";
constexpr QSize BombSize(21, 21);
const QColor LayoffColour = QColor::fromRgb(LayoffBorderColour);
const QColor SelectionTop(0xFF, 0xFF, 0xFF);
const QColor SelectionBottom(0xCE, 0xE7, 0xFF);

// The three text lines of a cell stand in the middle of the row; a leading <BR> in a cell text
// puts a single value on the middle line.
QPoint textOrigin(const QRect& cell)
{
    return {cell.left() + GridCellPadding, cell.top() + std::max(0, (cell.height() - 3 * GridLineHeight) / 2)};
}

QRect centred(const QRect& cell, QSize size)
{
    return QRect(cell.left() + (cell.width() - size.width()) / 2, cell.top() + (cell.height() - size.height()) / 2,
                 size.width(), size.height());
}

// The drop-down closes its editor when it closes, whether an entry was picked or not.
class PopularityCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onPopupClosed;
    // Only a pick writes the cell: the view also commits an editor when the current cell moves
    // or the editor loses focus, and that must not rewrite (and save) the entry shown.
    bool picked = false;

    void hidePopup() override
    {
        QComboBox::hidePopup();
        // Looked up when the timer fires: a pick in the meantime has already closed the editor.
        QTimer::singleShot(0, this, [this] {
            if (onPopupClosed)
                onPopupClosed();
        });
    }
};

class RaceGridDelegate : public QStyledItemDelegate {
public:
    RaceGridDelegate(RaceGridModel* model, std::function<void(int)> onAnchor, QObject* parent)
        : QStyledItemDelegate(parent), model_(model), onAnchor_(std::move(onAnchor)),
          badges_{svgPixmap(u"badge-d"_qs, BadgeSize), svgPixmap(u"badge-m"_qs, BadgeSize),
                  svgPixmap(u"badge-s"_qs, BadgeSize), svgPixmap(u"badge-ss"_qs, BadgeSize)},
          bomb_(svgPixmap(u"mark-bomb"_qs, BombSize))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect cell = option.rect;
        painter->save();
        painter->setClipRect(cell);
        if (option.state & QStyle::State_Selected) {
            QLinearGradient gradient(cell.topLeft(), cell.bottomLeft());
            gradient.setColorAt(0, SelectionTop);
            gradient.setColorAt(1, SelectionBottom);
            painter->fillRect(cell, gradient);
        } else {
            const QVariant background = index.data(Qt::BackgroundRole);
            painter->fillRect(cell, background.isValid() ? background.value<QColor>() : QColor(Qt::white));
        }
        const int badge = index.data(RaceGridModel::TypeBadgeRole).toInt();
        if (badge >= 0 && badge < static_cast<int>(badges_.size()))
            painter->drawPixmap(centred(cell, BadgeSize), badges_[static_cast<size_t>(badge)]);
        drawText(painter, cell, index);
        if (index.data(RaceGridModel::BombRole).toBool())
            painter->drawPixmap(centred(cell, BombSize), bomb_);
        if (index.data(RaceGridModel::LayoffBorderRole).toBool())
            painter->fillRect(QRect(cell.left(), cell.top(), LayoffBorderWidth, cell.height()), LayoffColour);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return index.data(Qt::SizeHintRole).toSize();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* combo = new PopularityCombo(parent);
        combo->setFont(gridCellFont());
        combo->addItems(index.data(RaceGridModel::ChoicesRole).toStringList());
        combo->setMaxVisibleItems(combo->count());
        auto* self = const_cast<RaceGridDelegate*>(this);
        // A pick that completes the ranking rebuilds the race view, which already releases (hides)
        // every editor; only an editor still on show is closed here.
        const auto close = [self, combo] {
            if (combo->isVisible())
                emit self->closeEditor(combo);
            else
                combo->removeEventFilter(self);  // its focus-out when deleted must not commit again
        };
        connect(combo, &QComboBox::activated, combo, [self, combo, close] {
            combo->onPopupClosed = nullptr;
            combo->picked = true;
            emit self->commitData(combo);
            combo->picked = false;
            close();
        });
        combo->onPopupClosed = close;
        if (const QWidget* view = parent->parentWidget())
            combo->setProperty(TypedSearch, view->property(TypedSearch));
        // Not for an editor released before the event loop came round (it is hidden by then).
        QTimer::singleShot(0, combo, [combo] {
            if (!combo->isVisible())
                return;
            combo->showPopup();
            // Digits typed on the cell look the rank up in the open list; Enter or a click picks it.
            if (const QString typed = combo->property(TypedSearch).toString(); !typed.isEmpty())
                combo->view()->keyboardSearch(typed);
        });
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        combo->setCurrentIndex(std::max(0, combo->findText(index.data(Qt::EditRole).toString())));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* combo = static_cast<PopularityCombo*>(editor);
        if (combo->picked)
            model->setData(index, combo->currentText(), Qt::EditRole);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (event->type() == QEvent::MouseButtonRelease && index.column() == ColName) {
            const QString anchor = anchorAt(static_cast<QMouseEvent*>(event)->position().toPoint(), option.rect, index);
            if (!anchor.isEmpty()) {
                onAnchor_(anchor.toInt());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    void drawText(QPainter* painter, const QRect& cell, const QModelIndex& index) const
    {
        const QTextDocument* document = model_->document(index);
        if (!document || document->isEmpty())
            return;
        QAbstractTextDocumentLayout::PaintContext context;
        const QVariant foreground = index.data(Qt::ForegroundRole);
        context.palette.setColor(QPalette::Text, foreground.isValid() ? foreground.value<QColor>() : QColor(Qt::black));
        painter->translate(textOrigin(cell));
        document->documentLayout()->draw(painter, context);
        painter->translate(-textOrigin(cell));
    }

    QString anchorAt(QPoint position, const QRect& cell, const QModelIndex& index) const
    {
        const QTextDocument* document = model_->document(index);
        return document ? document->documentLayout()->anchorAt(position - textOrigin(cell)) : QString();
    }

    RaceGridModel* model_;
    std::function<void(int)> onAnchor_;
    std::array<QPixmap, 4> badges_;
    QPixmap bomb_;
};

// Grid1's header: gradient cells with the text and a sort arrow that never covers it.
class RaceGridHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        painter->save();
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        gradient.setColorAt(0, HeaderTop);
        gradient.setColorAt(1, HeaderBottom);
        painter->fillRect(rect, gradient);
        painter->setPen(HeaderLine);
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());

        const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        std::optional<Qt::SortOrder> sorted;
        if (sortIndicatorSection() == logicalIndex)
            sorted = sortIndicatorOrder();
        const HeaderCellLayout cell = layOutHeaderCell(rect, font(), text, sorted);
        painter->setClipRect(rect.adjusted(0, 0, -1, -1));
        painter->setFont(font());
        painter->setPen(HeaderText);
        painter->drawText(cell.baseline, text);
        if (!cell.arrow.isEmpty()) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(HeaderText);
            painter->drawPolygon(cell.arrow);
        }
        painter->restore();
    }

private:
    static inline const QColor HeaderTop{0xCB, 0xE1, 0xFC};
    static inline const QColor HeaderBottom{0x7D, 0xA5, 0xE0};
    static inline const QColor HeaderLine{0x00, 0x80, 0xFF};
    static inline const QColor HeaderText{0x00, 0x4E, 0x9B};
};

constexpr int ArrowWidth = 7;
constexpr int ArrowHeight = 3;

}  // namespace

HeaderCellLayout layOutHeaderCell(const QRect& cell, const QFont& font, const QString& text,
                                  std::optional<Qt::SortOrder> sorted)
{
    const QFontMetrics metrics(font);
    // One baseline for every column, from the tallest header glyphs: the ink starts just below the
    // arrow band and ends above the bottom grid line, so that the headers line up.
    const QRect tallest = metrics.tightBoundingRect(u"人気3走前馬"_qs);
    const int bandBottom = cell.top() + ArrowHeight;
    const int baseline = std::min(bandBottom - tallest.top(), cell.bottom() - 1 - tallest.bottom());
    const QRect ink = metrics.tightBoundingRect(text);
    const int left = cell.left() + (cell.width() - 1 - metrics.horizontalAdvance(text)) / 2;

    HeaderCellLayout layout;
    layout.baseline = QPoint(left, baseline);
    layout.textInk = ink.translated(layout.baseline);
    if (sorted) {
        const qreal x = cell.left() + (cell.width() - 1 - ArrowWidth) / 2;  // the last pixel is the grid line
        const qreal apex = x + ArrowWidth / 2.0;
        const qreal top = cell.top();
        const qreal bottom = top + ArrowHeight;
        if (*sorted == Qt::AscendingOrder)
            layout.arrow << QPointF(x, bottom) << QPointF(x + ArrowWidth, bottom) << QPointF(apex, top);
        else
            layout.arrow << QPointF(x, top) << QPointF(x + ArrowWidth, top) << QPointF(apex, bottom);
    }
    return layout;
}

RaceGrid::RaceGrid(QWidget* parent) : QTableView(parent), model_(new RaceGridModel(this))
{
    setHorizontalHeader(new RaceGridHeader(Qt::Horizontal, this));
    setModel(model_);
    setItemDelegate(new RaceGridDelegate(model_, [this](int horse) { emit horseRequested(horse); }, this));
    styleGrid();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        emit headerClicked(column);
        // The race view says which column is sorted and which way.
        markSortedColumn();
    });
    // A click opens the drop-down at once; the view's own click triggers would wait for a
    // second click or a double-click.
    connect(this, &QAbstractItemView::clicked, this, &RaceGrid::openPopularityEditor);
    setEditing(false);
    setShowThirdRun(false);
}

void RaceGrid::openPopularityEditor(const QModelIndex& index)
{
    if (editTriggers() != NoEditTriggers && index.column() == ColPopularity && state() != EditingState &&
        (model_->flags(index) & Qt::ItemIsEditable))
        edit(index, AllEditTriggers, nullptr);
}

void RaceGrid::keyPressEvent(QKeyEvent* event)
{
    // F2, Enter and typing open the drop-down as a click does. A typed key goes to the open list,
    // not to the closed box, which would take it as a pick at once and cut a two-digit rank short.
    const bool typed = !event->text().isEmpty() && event->text().front().isPrint();
    const bool opener =
        typed || event->key() == Qt::Key_F2 || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (opener && modifiers == Qt::NoModifier && currentIndex().column() == ColPopularity &&
        editTriggers() != NoEditTriggers && state() != EditingState) {
        // The delegate hands the typed text to the editor it creates.
        setProperty(TypedSearch, typed ? event->text() : QString());
        openPopularityEditor(currentIndex());
        setProperty(TypedSearch, QVariant());
        return;
    }
    QTableView::keyPressEvent(event);
}

void RaceGrid::styleGrid()
{
    setFont(gridCellFont());
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    setStyleSheet(u"QTableView { gridline-color: #0080FF; background: white; }"_qs);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(Grid1RowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* header = horizontalHeader();
    header->setFont(gridHeaderFont());
    header->setFixedHeight(Grid1HeaderHeight);
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    // The header paints its own arrow; Qt's indicator would cover the text of narrow columns.
    header->setSortIndicatorShown(false);
}

void RaceGrid::setRaceView(RaceView view)
{
    model_->setView(std::move(view));
    markSortedColumn();
}

void RaceGrid::markSortedColumn()
{
    const RaceView& view = model_->view();
    horizontalHeader()->setSortIndicator(view.sortedColumn, view.sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void RaceGrid::setShowThirdRun(bool on)
{
    for (int c = 0; c < Grid1ColumnCount; ++c)
        horizontalHeader()->resizeSection(c, Grid1ColumnWidth(c, on));
}

void RaceGrid::setEditing(bool on)
{
    model_->setEditable(on);
    setEditTriggers(on ? PopularityEditTriggers : NoEditTriggers);
    // Both modes set the grid's options anew, neither with range selection.
    setSelectionMode(QAbstractItemView::SingleSelection);
}

}  // namespace marovel::ui
