/*
 * Serves a RaceView to Qt's views as a table whose cells are mini-HTML texts, each laid out once
 * into a shared QTextDocument. setView replaces the race inside a model reset. It then fills
 * documents_, one slot per cell indexed row × Grid1ColumnCount + column, from cache_, which is
 * keyed by column and text. documentAt lays out any empty slot on first use and files the result
 * in cache_. cellData answers every role from view_ and those documents; setData changes a
 * popularity cell through ChoosePopularity and empties that cell's slot so the next draw lays it
 * out again.
 */
#include "ui/RaceGridModel.h"

#include "index/UserOdds.h"
#include "ui/RaceGridHtml.h"

#include <algorithm>

#include <QColor>
#include <QSize>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QTextOption>

namespace marovel::ui {
namespace {

QColor toColor(Rgb rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

QString toQString(std::string_view text)
{
    // UTF-8 with an explicit length, so the view need not end in a null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text a popularity cell shows as a drop-down entry ("3位"), empty when the cell is empty.
QString popularityEntry(const std::string& cell)
{
    // Only a positive rank makes an entry: rank 3 gives "3位", and zero or below gives an empty
    // string.
    const int rank = RankFromPopularityCell(cell);
    return rank > 0 ? QString::number(rank) + u"位"_qs : QString();
}

}  // namespace

QFont gridCellFont()
{
    QFont font;
    // Qt uses the first of these families it finds; when none is installed, the monospace hint
    // guides its fallback, so that past-run columns still line up.
    font.setFamilies({u"ＭＳ ゴシック"_qs, u"VL Gothic"_qs});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    return font;
}

QFont gridHeaderFont()
{
    QFont font;
    font.setFamilies({u"ＭＳ Ｐゴシック"_qs, u"VL PGothic"_qs});
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

RaceGridModel::RaceGridModel(QObject* parent) : QAbstractTableModel(parent), cellFont_(gridCellFont()) {}

RaceGridModel::~RaceGridModel() = default;

std::shared_ptr<QTextDocument> RaceGridModel::layOut(int column, const std::string& text) const
{
    auto document = std::make_shared<QTextDocument>();
    // Each cell gets its own document; undo history is off because the text is written once and
    // never edited.
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(cellFont_);
    document->setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    // Three lines fill a row: no paragraph spacing, a fixed line height.
    QTextBlockFormat lines;
    lines.setTopMargin(0);
    lines.setBottomMargin(0);
    lines.setLineHeight(GridLineHeight, QTextBlockFormat::FixedHeight);
    writeGridCell(*document, text, lines);
    // Width is the column width less the padding on both sides: a 40-pixel column with padding 2
    // would give 36. With NoWrap set, this width places aligned text and does not break lines.
    document->setTextWidth(Grid1Columns[static_cast<size_t>(column)].width - 2 * GridCellPadding);
    // The layout keeps its shaped glyphs: otherwise every paint shapes the text again.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    document->size();  // lays the text out now, not in the middle of painting
    return document;
}

void RaceGridModel::setView(RaceView view)
{
    beginResetModel();
    view_ = std::move(view);
    // Documents of cells that show a text laid out before are reused; the others are laid out
    // when first drawn, so a hidden column costs nothing. The cache spans a few races, so that
    // going back and forth between races lays nothing out again; past its bound it keeps only
    // the race on display.
    std::map<DocumentKey, std::shared_ptr<QTextDocument>> kept;
    // Every slot starts empty; only those whose column and text were laid out before are filled
    // now.
    documents_.assign(view_.rows.size() * Grid1ColumnCount, nullptr);
    for (size_t r = 0; r < view_.rows.size(); ++r) {
        for (int c = 0; c < Grid1ColumnCount; ++c) {
            DocumentKey key{c, view_.rows[r].cells[static_cast<size_t>(c)]};
            if (const auto old = cache_.find(key); old != cache_.end()) {
                documents_[r * Grid1ColumnCount + static_cast<size_t>(c)] = old->second;
                // kept gathers just this race's cached documents, the set that the cache shrinks
                // to below.
                kept.insert(*old);
            }
        }
    }
    // The bound is checked only here, against the cache as it stood before this race; documents
    // laid out by documentAt afterwards are added unchecked until the next setView.
    if (cache_.size() > CachedDocumentLimit)
        cache_ = std::move(kept);
    endResetModel();
}

void RaceGridModel::setEditable(bool editable)
{
    // Returns early when nothing changes, so no needless dataChanged is sent.
    if (editable == editable_)
        return;
    editable_ = editable;
    // Views re-read the popularity column's flags, so the drop-down becomes available or not
    // without a model reset.
    if (hasRace())
        emit dataChanged(index(0, ColPopularity), index(rowCount() - 1, ColPopularity));
}

const QTextDocument* RaceGridModel::document(const QModelIndex& index) const
{
    // checkIndex also rejects indexes of other models and rows or columns out of range, which
    // documentAt does not check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return nullptr;
    return documentAt(index.row(), index.column());
}

const QTextDocument* RaceGridModel::documentAt(int row, int column) const
{
    // The range is the caller's duty: document() and data() check the index first.
    auto& document = documents_[static_cast<size_t>(row * Grid1ColumnCount + column)];
    if (!document) {
        const std::string& text = view_.rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
        // operator[] inserts an empty entry for a new key, which is then filled, so a text laid
        // out once in a column is shared by every row that shows it there.
        auto& cached = cache_[{column, text}];
        if (!cached)
            cached = layOut(column, text);
        document = cached;
    }
    return document.get();
}

int RaceGridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(view_.rows.size());
}

int RaceGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Grid1ColumnCount;
}

QVariant RaceGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return cellData(index.row(), index.column(), role);
}

QVariant RaceGridModel::cellData(int row, int column, int role) const
{
    const RaceViewRow& cells = view_.rows[static_cast<size_t>(row)];
    const std::string& text = cells.cells[static_cast<size_t>(column)];
    switch (role) {
    case Qt::DisplayRole:
        // Plain text of the laid-out document, so entities come back decoded and spaces as U+00A0;
        // asking for it lays the cell out.
        return documentAt(row, column)->toPlainText();
    case Qt::EditRole:
        // The popularity editor gets the drop-down entry ("3位"); other columns edit their raw
        // mini-HTML.
        return column == ColPopularity ? popularityEntry(text) : toQString(text);
    case MiniHtmlRole:
        return toQString(text);
    case Qt::BackgroundRole:
        // Without a colour the empty QVariant lets the view use its default.
        if (const auto colour = Grid1GetCellColor(view_, row, column).background)
            return toColor(*colour);
        return {};
    case Qt::ForegroundRole:
        if (const auto colour = Grid1GetCellColor(view_, row, column).text)
            return toColor(*colour);
        return {};
    case Qt::FontRole:
        return cellFont_;
    case Qt::SizeHintRole:
        return QSize(Grid1Columns[static_cast<size_t>(column)].width, Grid1RowHeight);
    case LayoffBorderRole:
        return HasLayoffBorder(view_, row, column);
    case TypeBadgeRole:
        // -1 tells every column but the type column that there is no badge.
        return column == ColType ? cells.typeBadge : -1;
    case BombRole:
        return column == ColMark && cells.bomb;
    case ChoicesRole: {
        if (column != ColPopularity)
            return {};
        QStringList choices;
        // The list of choices depends on rowCount().
        for (const std::string& choice : PopularityChoices(rowCount()))
            choices << toQString(choice);
        return choices;
    }
    default:
        return {};
    }
}

QVariant RaceGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= Grid1ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    const Grid1Column& column = Grid1Columns[static_cast<size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return toQString(column.header);
    case Qt::ToolTipRole:
        return column.hint.empty() ? QVariant() : QVariant(toQString(column.hint));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::FontRole:
        return gridHeaderFont();
    case Qt::SizeHintRole:
        return QSize(column.width, Grid1HeaderHeight);
    default:
        return {};
    }
}

Qt::ItemFlags RaceGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Editable only in editing mode and only in the popularity column; setData relies on this
    // check.
    if (editable_ && index.isValid() && index.column() == ColPopularity)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RaceGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // flags() carries both the editing mode and the column test, so every other cell refuses
    // edits.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Only the entries of the drop-down are accepted.
    const std::string entry = value.toString().toStdString();
    const auto choices = PopularityChoices(rowCount());
    if (std::ranges::find(choices, entry) == choices.end())
        return false;
    const int row = index.row();
    ChoosePopularity(view_, row, entry);
    // Empties only this cell's slot: the next draw looks the new text up in cache_ or lays it out,
    // while the old document stays cached.
    documents_[static_cast<size_t>(row * Grid1ColumnCount + ColPopularity)] = nullptr;
    emit dataChanged(index, index);
    // popularityChosen follows dataChanged, so listeners see the cell already updated.
    emit popularityChosen(row);
    return true;
}

}  // namespace marovel::ui
