#pragma once

// The race view as a Qt table model: the core's race view hands out the texts, colours, borders
// and badges; this model turns them into ready values per role and keeps one laid-out text
// document per cell, made once per race, so that painting only draws.

#include "index/RaceView.h"

#include <QAbstractTableModel>
#include <QFont>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QTextDocument;

namespace marovel::ui {

// Fixed-pitch cell font (ＭＳ ゴシック, VL Gothic here) and the header font (ＭＳ Ｐゴシック).
QFont gridCellFont();
QFont gridHeaderFont();

// Each cell shows three lines of this height; single values stand on the middle line.
inline constexpr int GridLineHeight = 13;
inline constexpr int GridCellPadding = 2;

class RaceGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        LayoffBorderRole = Qt::UserRole + 1,  // bool: 2-pixel left border
        TypeBadgeRole,                        // int: TypeCode of the badge, -1 none
        BombRole,                             // bool: the bomb picture in the mark cell
        ChoicesRole,                          // QStringList: the popularity drop-down entries
        MiniHtmlRole,                         // QString: the cell text as the core wrote it
    };

    explicit RaceGridModel(QObject* parent = nullptr);
    ~RaceGridModel() override;

    // Replaces the race; documents of unchanged cells are kept, the others laid out once.
    void setView(RaceView view);
    const RaceView& view() const { return view_; }
    bool hasRace() const { return !view_.rows.empty(); }

    // Manual popularity mode: only the popularity column takes input, and only then.
    void setEditable(bool editable);
    bool isEditable() const { return editable_; }

    const QTextDocument* document(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // A popularity entry was picked (possibly the empty one) in this data row.
    void popularityChosen(int row);

private:
    using DocumentKey = std::pair<int, std::string>;  // column, cell text
    static constexpr size_t CachedDocumentLimit = 1500;  // about six full races
    std::shared_ptr<QTextDocument> layOut(int column, const std::string& text) const;
    const QTextDocument* documentAt(int row, int column) const;
    QVariant cellData(int row, int column, int role) const;

    RaceView view_;
    // Laid out on first use and kept: one per cell (row * columns + column), shared by cells
    // of the same column and text.
    mutable std::vector<std::shared_ptr<QTextDocument>> documents_;
    mutable std::map<DocumentKey, std::shared_ptr<QTextDocument>> cache_;
    QFont cellFont_;
    bool editable_ = false;
};

}  // namespace marovel::ui
