#pragma once
// What the pages hand each other. Each page owns what it computes; the few things that
// really cross from one page to another go through this one object, which the main window
// owns and gives to every page, so that no page reaches into another page's controls.

#include <QObject>
#include <QString>
#include <string>

#include "engine/core/real48.h"
#include "engine/isotopes/isotope_pattern.h"

class QWidget;

namespace molarix {

class PageExchange : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // The formula used last on any page or by the reaction planner (Latin-1, at most 60
    // characters). Entering "&Molekel" or "&Vergleich" brings it into the page's formula
    // field, so a formula follows the user from page to page.
    const std::string& formel() const { return formel_; }
    void setFormel(std::string latin1) { formel_ = std::move(latin1); }

    // The formula of the pattern that patternChanged hands over (Latin-1): the title of the
    // plot window's pictures.
    const std::string& musterformel() const { return musterformel_; }
    void setMusterformel(std::string latin1) { musterformel_ = std::move(latin1); }

    // The abundance-weighted mean mass of the observed spectrum as last aligned: the
    // target mass the "&Fragment" page offers when the user enters it.
    Real48 mittelmasse() const { return mittelmasse_; }
    void setMittelmasse(Real48 m) { mittelmasse_ = m; }

  signals:
    // The formula check's marker line, shown under the "&Molekel" formula field whichever
    // page ran the check.
    void markerLine(const QString& line);
    // "&Molekel" has a new pattern: the observed spectrum is aligned with it and the plot
    // window redrawn.
    void patternChanged(const molarix::Peaktabelle* peaks);
    // A hit of the fragment search goes to the comparison with the observed spectrum.
    void compareFormula(const QString& formula);
    // The plot window comes up beside a page under a caption, or goes away again.
    void showPlot(QWidget* page, const QString& caption);
    void hidePlot();

  private:
    std::string formel_;
    std::string musterformel_;
    Real48 mittelmasse_;
};

}  // namespace molarix
