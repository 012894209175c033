// Constant tables of the game: stocks, industries, statuses, position kinds.
// Texts are code page 866.
#pragma once
#include "core/cp866.h"
#include "core/records.h"

inline constexpr const char* kTickers[16] = {
    "",       "FRD"_cp, "CYR"_cp, "GM"_cp,  "DEC"_cp, "HWP"_cp, "SYS"_cp, "GLF"_cp,
    "SHL"_cp, "TXO"_cp, "BOE"_cp, "LOK"_cp, "GD"_cp,  "GML"_cp, "BF"_cp,  "UB"_cp};

inline constexpr const char* kCompanyNames[16] = {"",
                                                  "Ford Motor"_cp,
                                                  "Chrysler"_cp,
                                                  "General Motors"_cp,
                                                  "Digital Equipment"_cp,
                                                  "Hewlett-Packard"_cp,
                                                  "Unisys"_cp,
                                                  "Gulf Oil"_cp,
                                                  "Shell Oil"_cp,
                                                  "Texaco"_cp,
                                                  "Boeing"_cp,
                                                  "Lockheed"_cp,
                                                  "General Dynamics"_cp,
                                                  "General Mills"_cp,
                                                  "Beatrice Foods"_cp,
                                                  "United Brands"_cp};

inline constexpr const char* kIndustryNames[6] = {"",
                                                  "Автомобильная отр."_cp,
                                                  "Компьютерная отр."_cp,
                                                  "Нефтегазовая отр."_cp,
                                                  "Космическая отр."_cp,
                                                  "Пищевая отр."_cp};

inline constexpr const char* kStatusNames[6] = {"Новичок"_cp,      "Инвестор"_cp, "Спекулянт"_cp,
                                                "Профессионал"_cp, "Брокер"_cp,   "Златоврат"_cp};

// Name of a status; a number beyond the table (a damaged saved course) has none.
inline const char* StatusName(int status) {
  return (status >= 0 && status <= 5) ? kStatusNames[status] : "";
}

// Capital with which a course begun at a status starts, and at which a player is
// promoted to it.
inline constexpr double kStatusThresholds[6] = {10000, 12000, 18000, 40000, 100000, 1000000};

// Long names and column labels of the position kinds, indexed by PositionKind.
inline constexpr const char* kKindNames[5] = {"", "Акция \"Лонг\""_cp, "Акция \"Шорт\""_cp,
                                              "Опцион \"Колл\""_cp, "Опцион \"Пут\""_cp};
inline constexpr const char* kKindLabels[5] = {"", "  Лонг  "_cp, "   Шорт   "_cp, " Колл "_cp,
                                               " Пут "_cp};

// Industry of stock s (1..15) and the first stock of industry k (1..5).
constexpr int IndustryOf(int s) { return (s - 1) / 3 + 1; }
constexpr int FirstStockOf(int k) { return 3 * k - 2; }
