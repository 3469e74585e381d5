#pragma once

// Grid1, the race view on the main window: a table view over RaceGridModel whose private
// delegate paints the cells (background, text, layoff border, type badge, bomb picture), opens
// the popularity drop-down and reports clicks on a horse's name.

#include "ui/RaceGridModel.h"

#include <QPolygonF>
#include <QTableView>

#include <optional>

namespace marovel::ui {

// Where a header cell puts its text and its sort arrow: the arrow stands centred in a band at the
// top of the cell, the text below it, so that even the 20-pixel columns show both untouched.
struct HeaderCellLayout {
    QPoint baseline;  // start of the text's baseline
    QRect textInk;    // the pixels the text covers
    QPolygonF arrow;  // empty when the column is not sorted; apex up when ascending
};
HeaderCellLayout layOutHeaderCell(const QRect& cell, const QFont& font, const QString& text,
                                  std::optional<Qt::SortOrder> sorted);

class RaceGrid : public QTableView {
    Q_OBJECT
public:
    explicit RaceGrid(QWidget* parent = nullptr);

    RaceGridModel* raceModel() const { return model_; }
    // Shows a race: the rows, the sorted column's mark and the column widths.
    void setRaceView(RaceView view);
    void setShowThirdRun(bool on);
    // Manual popularity mode: the popularity column edits through its drop-down, opened by a
    // click, F2, Enter or typing; moving onto a cell with the arrow keys does not open it.
    void setEditing(bool on);
    static constexpr EditTriggers PopularityEditTriggers = EditKeyPressed;

signals:
    void horseRequested(int horseNumber);
    void headerClicked(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openPopularityEditor(const QModelIndex& index);
    void styleGrid();
    void markSortedColumn();

    RaceGridModel* model_ = nullptr;
};

}  // namespace marovel::ui
