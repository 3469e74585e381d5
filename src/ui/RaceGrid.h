#pragma once

// Grid1, the race view on the main window: a table view over RaceGridModel whose private
// delegate paints the cells (background, text, layoff border, type badge, bomb picture), opens
// the popularity drop-down and reports clicks on a horse's name.

#include "ui/RaceGridModel.h"

#include <QTableView>

namespace marovel::ui {

class RaceGrid : public QTableView {
    Q_OBJECT
public:
    explicit RaceGrid(QWidget* parent = nullptr);

    RaceGridModel* raceModel() const { return model_; }
    // Shows a race: the rows, the sorted column's mark and the column widths.
    void setRaceView(RaceView view);
    void setShowThirdRun(bool on);
    // Manual popularity mode: the popularity column edits through its drop-down.
    void setEditing(bool on);

signals:
    void horseRequested(int horseNumber);
    void headerClicked(int column);

private:
    void styleGrid();
    void markSortedColumn();

    RaceGridModel* model_ = nullptr;
};

}  // namespace marovel::ui
