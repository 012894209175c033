// The data compiler: builds the game's twelve data files from readable sources.
// Every compile step reports what it refuses as "file:line: reason" on stderr and
// returns false; nothing is written unless every step succeeded.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/records.h"

namespace datac {

using Bytes = std::vector<uint8_t>;

// One source line with its number (1-based) in its file.
struct SourceLine {
  int number = 0;
  std::string text;
};

// Reads a UTF-8 text file into lines (CR LF or LF endings). False if it cannot be read.
bool ReadLines(const std::string& path, std::vector<SourceLine>& lines);
// Reports one refusal; returns false so callers can write `return Refuse(...)`.
bool Refuse(const std::string& file, int line, const std::string& reason);
// Splits a line at blanks and tabs.
std::vector<std::string> Words(const std::string& s);

// Scenario files. `kind` is 0 COMMON, 1 INDUST, 2 STOCKS.
struct Scenario {
  int number = 0;
  int line = 0;                               // of its header in the source
  std::vector<uint8_t> values;                // 91 weekly percentages
  std::vector<std::vector<uint8_t>> escapes;  // escapes standing before each week's value
  Bytes bytes;                                // marker, number, escapes and values
};
struct ScenarioFile {
  int kind = 0;
  std::vector<Scenario> scenarios;  // 1..count, in order
  Bytes record;                     // the whole record, padded with zeros
};
bool CompileScenarios(const std::string& path, int kind, ScenarioFile& out);
// Proves the numeric bounds over every course the draws allow; prints the worst cases.
bool CheckMarketBounds(const ScenarioFile& common, const ScenarioFile& indust,
                       const ScenarioFile& stocks, const std::string& where);

inline constexpr int kScenarioCount[3] = {5, 10, 21};
inline constexpr int kScenarioRecord[3] = {kCommonRecord, kIndustRecord, kStocksRecord};

// Texts.
bool CompileMessages(const std::string& path, Bytes& out);      // MESDATA.RND
bool CompileDescriptions(const std::string& path, Bytes& out);  // DESCRIP.RND
bool CompileHelp(const std::string& path, Bytes& out);          // PLAYER.HLP, MAIN.HLP

// Configuration.
bool CompileSetup(const std::string& path, Bytes& out);    // SETUP.DAT
bool CompileSession(const std::string& path, Bytes& out);  // SESSION.VAR

// Pictures: a drawing description rendered to a 16391-byte .PIC image.
bool CompilePicture(const std::string& path, Bytes& out);

}  // namespace datac
