// The companion windows of the main window: the development map, the horse detail window and the
// bet detail window, and how they follow the race on display.

#include "app/uniMarovel.h"

#include "bets/KaimeText.h"
#include "ui/Prompter.h"
#include "ui/RaceGrid.h"
#include "ui/uniGraph.h"
#include "ui/uniKaime.h"
#include "ui/uniSyosai.h"

#include <QSettings>

namespace marovel {

ui::TfrmGraph* TfrmMarovel::mapWindow() const { return frmGraph; }

void TfrmMarovel::createCompanions()
{
    frmSyosai = new ui::TfrmSyosai(this, prompter(), settings_.detail.left, settings_.detail.top);
    frmKaime = new ui::TfrmKaime(this, prompter(), settings_.kaime.left, settings_.kaime.top);
    connect(this, &TfrmMarovel::horseRequested, this, &TfrmMarovel::OpenDetail);
}

void TfrmMarovel::OpenMap()
{
    if (frmGraph) {
        frmGraph->show();
        frmGraph->raise();
        frmGraph->activateWindow();
        return;
    }
    const auto store = AppSettings::openStore();
    const GraphSettings stored = GraphSettings::read(*store);
    frmGraph = new ui::TfrmGraph(this, prompter(), {stored.position.left, stored.position.top, stored.showPattern});
    connect(frmGraph, &ui::TfrmGraph::closing, this, [](const ui::GraphPlacement& placement) {
        const auto settings = AppSettings::openStore();
        GraphSettings{{placement.left, placement.top}, placement.showPattern}.write(*settings);
    });
    followRace();
    frmGraph->show();
}

void TfrmMarovel::popKaimeClick()
{
    // Nothing to show before a race is on display.
    if (Grid1->isHidden())
        return;
    showBetText();
    frmKaime->show();
    frmKaime->raise();
    frmKaime->activateWindow();
}

void TfrmMarovel::OpenDetail(int horseNumber)
{
    if (planned_)
        frmSyosai->OpenRunner(day_, planned_->race, horseNumber, true);
}

void TfrmMarovel::followRace()
{
    if (!planned_)
        return;
    if (frmGraph) {
        const RaceInfo& info = planned_->race.info;
        frmGraph->setRace({planned_->race.runners, QString::fromStdString(info.title1),
                           QString::fromStdString(info.title2), QString::fromStdString(planned_->race.frontRunnerText)});
    }
    // The detail window follows without coming forward.
    if (frmSyosai->isVisible())
        frmSyosai->OpenRunner(day_, planned_->race, 1, false);
}

void TfrmMarovel::showBetText()
{
    if (planned_)
        frmKaime->setLines(KaimeLines(PlanKaimeSections(planned_->bets.plan)));
}

void TfrmMarovel::saveCompanions()
{
    settings_.detail = {frmSyosai->x(), frmSyosai->y()};
    settings_.kaime = {frmKaime->x(), frmKaime->y()};
    // The map saves its own section when it closes.
    if (frmGraph)
        frmGraph->close();
}

}  // namespace marovel
