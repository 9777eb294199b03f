#pragma once
// The companion windows, created once at start after the main window and never destroyed.
// Pages show and hide them through these pointers; they are null until start-up has made
// them (a test may leave the ones it does not need null).

namespace molarix {

class TForm5;
class TForm6;
class TForm7;
class TForm9;
class TForm10;
class TForm12;
class TForm15;

struct CompanionWindows {
    TForm5* form5 = nullptr;    // periodic-table picker
    TForm6* form6 = nullptr;    // "Datenfehler"
    TForm7* form7 = nullptr;    // "Fehlende Daten"
    TForm9* form9 = nullptr;    // "Eingabe Ordnungszahl"
    TForm10* form10 = nullptr;  // About
    TForm12* form12 = nullptr;  // comparison plot
    TForm15* form15 = nullptr;  // reaction planner grid
};

}  // namespace molarix
