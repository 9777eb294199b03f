#pragma once
// The "&Reaktion" page: the educt line, up to four steps with their yields and the
// position of the substance the batch is scaled from.

#include <QWidget>

class QLabel;
class QLineEdit;

namespace molarix {

struct ProgramState;
struct CompanionWindows;

class ReactionPage : public QWidget {
    Q_OBJECT
public:
    ReactionPage(ProgramState& state, CompanionWindows& windows, QWidget* parent = nullptr);

    QLabel* Label13;
    QLabel* Label12;
    QLabel* Label10;
    QLineEdit* Edit5;
    QLabel* Label11;
    QLineEdit* Edit6;
    QLineEdit* yield2;
    QLabel* Label15;
    QLineEdit* Edit8;
    QLineEdit* yield3;
    QLabel* Label16;
    QLineEdit* Edit9;
    QLineEdit* yield4;
    QLabel* Label17;
    QLineEdit* Edit10;
    QLineEdit* yield5;
    QLabel* Label14;
    QLineEdit* Edit7;

private:
    ProgramState& state_;
    CompanionWindows& windows_;
};

}  // namespace molarix
