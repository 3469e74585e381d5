#pragma once

// A small bar chart of rates drawn with QPainter: one bar per group with its rate and count, and
// a reference rate across as a dashed line, named in a legend under the chart. Rates over nothing
// leave their bar out.

#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace marovel::ui {

struct ChartBar {
    QString label;
    std::optional<double> rate;  // 0..1
    QString caption;             // under the label: the counts
};

class RecordChart : public QWidget {
    Q_OBJECT
public:
    explicit RecordChart(QWidget* parent = nullptr);

    void setBars(QString title, std::vector<ChartBar> bars, std::optional<double> reference, QString referenceLabel);
    const std::vector<ChartBar>& bars() const { return bars_; }
    std::optional<double> reference() const { return reference_; }
    QSize sizeHint() const override { return {420, 240}; }

    // Where everything is drawn at the present size, so that what must not overlap can be checked.
    struct Geometry {
        QRectF plot;
        QRectF title;
        std::vector<QRectF> bodies;  // per bar, empty for a bar without a rate
        std::vector<QRectF> values;  // per bar: the rate above it, empty without a rate
        std::vector<QRectF> labels;  // per bar: the label and the counts under the plot
        std::optional<double> referenceY;
        QRectF legendLine;  // the dashed sample in the legend
        QRectF legendText;
        QFont captionFont;  // small enough for the widest label or count
    };
    Geometry geometry() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::vector<ChartBar> bars_;
    std::optional<double> reference_;
    QString referenceLabel_;
};

}  // namespace marovel::ui
