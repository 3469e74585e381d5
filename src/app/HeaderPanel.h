#pragma once

// The main window's header: the banner, the race titles, the front-runner count, the six bet
// ticket banners with their labels, the eleven image buttons and the logo. The logo and the
// buttons stand where the designed form has them; the ticket banners stand at the right edge, as
// wide as their lists need when the window has room, and the titles take what is left. The
// panel is 123 pixels high.

#include "ui/ImageButton.h"
#include "ui/SvgDrawing.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;

namespace marovel {

struct BetPanel;

class HeaderPanel : public QWidget {
public:
    static constexpr int PanelHeight = 123;
    static constexpr int ButtonCount = 11;
    static constexpr int TicketCount = 6;
    static constexpr int TicketLabelCount = 25;

    explicit HeaderPanel(QWidget* parent = nullptr);

    // Shows the banners of the plan's layout with their label texts; hides them all for no plan.
    void showBetPanel(const BetPanel& panel);
    // Places the titles after their texts changed: a long title takes two lines.
    void layOutTitles();
    // The panel width at which every shown list stands whole at its own size; 0 with no banners.
    int neededWidth() const;

    QLabel* lblTitle1 = nullptr;
    QLabel* lblTitle2 = nullptr;
    QLabel* lblNige = nullptr;
    QLabel* imgLogo = nullptr;
    // Bet summary labels, filled by the bet panel.
    QLabel* lblTan = nullptr;
    QLabel* lblUmaren = nullptr;
    std::array<QLabel*, 3> lbl3Rentan{};
    std::array<ui::TImgBtn*, ButtonCount> ImgBtn{};
    std::array<QLabel*, TicketCount> kai{};                 // ticket banners, hidden until a plan
    std::array<QLabel*, TicketLabelCount> lblKai{};         // labels laid over the banners

    // The pictures a mode button shows when its mode is off.
    QPixmap imgPen;
    QPixmap imgBakudan;

    // Double-click on the banner itself (not on a control).
    std::function<void()> onBannerDoubleClick;
    std::function<void()> onLogoClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createTitles();
    void createButtons();
    void createTickets();
    // Banners right-aligned, as wide as their longest possible lists need while the window has
    // room, else as wide as their present lists need while it has that.
    void layOutTickets();
    // What a banner's present lists need, at least its designed width.
    int listsWidth(int banner) const;

    ui::SvgDrawing banner_;
    // The artwork drawn once per size: every race switch repaints the panel under its titles.
    QPixmap bannerPixmap_;
    std::array<bool, TicketCount> shown_{};
    std::array<int, TicketCount> bannerWidths_{};  // what each banner's longest list needs
    int ticketsLeft_ = 0;
};

}  // namespace marovel
