// The data compiler: the compiled data directory, the compiled records, and the
// sources it refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/bytes.h"
#include "core/cp866.h"
#include "core/records.h"
#include "tests/support/replay_util.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(ZV_SOURCE_DIR) + "/tests/datac_fixtures";

// The status stays -1 until a command has been run, so a default result cannot pass for success.
struct RunResult {
  int status = -1;
  std::string output;  // stdout and stderr
};

RunResult RunZvdata(const std::string& src, const std::string& out) {
  // The quotes keep a path with spaces in one argument, and 2>&1 puts the refusal messages, which
  // the tests search for, into the captured output.
  std::string cmd = std::string(ZV_BINARY_DIR) + "/zvdata '" + src + "' '" + out + "' 2>&1";
  RunResult r;
  r.status = RunCommand(cmd, r.output);
  return r;
}

// A copy of the fixture sources in a scratch directory, with an output directory.
std::string FixtureCopy(const std::string& name) {
  std::string dir = MakeScratchDir(name);
  // Working on a copy lets a test overwrite one source while the others stay valid, so a refusal
  // can be traced to that source.
  fs::copy(kFixtures, dir + "/src", fs::copy_options::recursive);
  fs::create_directories(dir + "/out");
  return dir;
}

std::string Scenarios(int count, const std::string& first) {
  std::string s = "@1\n" + first + "\n";
  for (int n = 2; n <= count; ++n) s += "@" + std::to_string(n) + "\n100*91\n";
  return s;
}

// Each message takes one line, so a message's number is also its line number; badLine replaces the
// whole line, number included.
std::string Messages(int badNumber, const std::string& badLine) {
  std::string s;
  for (int n = 1; n <= 300; ++n)
    s += n == badNumber ? badLine + "\n" : std::to_string(n) + " Сообщение\n";
  return s;
}

std::string Descriptions(int lines0) {
  std::string s;
  for (int n = 1; n <= 15; ++n) {
    s += "= " + std::to_string(n) + "\n";
    int rows = n == 1 ? lines0 : 15;
    for (int r = 0; r < rows; ++r) s += "Строка\n";
  }
  return s;
}

std::string Lines(int count, const std::string& line) {
  std::string s;
  for (int i = 0; i < count; ++i) s += line + "\n";
  return s;
}

// A space follows the last token too, so a caller can append the values directly.
std::string Repeat(const std::string& token, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += token + " ";
  return s;
}

}  // namespace

TEST(DataCompiler, CompilesTheTwelveFilesOfTheGame) {
  // Several sizes follow from the layout: 300 messages of 62 bytes make 18600, 15 descriptions of
  // 15 rows by 50 make 11250, and a picture is 7 header bytes and two banks of 8192.
  const std::pair<const char*, uintmax_t> files[] = {
      {"SETUP.DAT", 60},    {"SESSION.VAR", 32},    {"COMMON", 488},        {"INDUST", 970},
      {"STOCKS", 2156},     {"MESDATA.RND", 18600}, {"DESCRIP.RND", 11250}, {"ZOP_DEM.PIC", 16391},
      {"ZPOOR.PIC", 16391}, {"ZRICH.PIC", 16391}};
  for (const auto& [name, size] : files) {
    std::string path = std::string(ZV_DATA_DIR) + "/" + name;
    ASSERT_TRUE(FileExists(path)) << name;
    EXPECT_EQ(fs::file_size(path), size) << name;
  }
  for (const char* help : {"PLAYER.HLP", "MAIN.HLP"}) {
    std::string h = ReadFile(std::string(ZV_DATA_DIR) + "/" + help);
    // This must stop the test before the substr below: with fewer than three bytes, size() - 3
    // would wrap round and substr would throw.
    ASSERT_GE(h.size(), 3u) << help;
    EXPECT_LE(h.size(), 1501u) << help;
    EXPECT_EQ(h.substr(h.size() - 3), "\r\n\x1A") << help;
  }
  // The compiler's directory holds its twelve files and nothing else.
  std::vector<std::string> present, expected(std::begin(kDataFiles), std::end(kDataFiles));
  for (const auto& e : fs::directory_iterator(ZV_DATA_DIR))
    present.push_back(e.path().filename().string());
  // A directory iterator gives no fixed order, so both lists are sorted before they are compared.
  std::sort(present.begin(), present.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(present, expected);

  SetupRecord setup;
  // The temporary string from ReadFile lives to the end of the full expression, so the pointer
  // stays valid throughout the Decode call.
  Decode(reinterpret_cast<const uint8_t*>(ReadFile(std::string(ZV_DATA_DIR) + "/SETUP.DAT").data()),
         setup);
  EXPECT_EQ(setup.roles[kRoleBackground][0], 1);  // blue
  EXPECT_EQ(setup.roles[kRoleBackground][1], 0);  // black
  EXPECT_EQ(setup.displayKind, 0);
  EXPECT_EQ(setup.dataPathChar, 'C');
  SessionParams p;
  Decode(
      reinterpret_cast<const uint8_t*>(ReadFile(std::string(ZV_DATA_DIR) + "/SESSION.VAR").data()),
      p);
  // The comparison is exact, so the literals must be floats: the double 0.1 is not equal to 0.1f.
  EXPECT_EQ(p.marginRate, 0.1f);
  EXPECT_EQ(p.depositRate, 0.05f);
  EXPECT_EQ(p.commissionRate, 0.02f);
  EXPECT_EQ(p.taxRate, 0.3f);
  EXPECT_EQ(p.showMarketChart, 0.0f);
  EXPECT_EQ(p.showIndustryChart, 0.0f);
  EXPECT_EQ(p.showJournal, 1.0f);
  EXPECT_EQ(p.showPriceSummary, 1.0f);

  // Every scenario file opens with the marker of scenario 1 and holds no 0xFF but
  // its scenarios' markers.
  const std::pair<const char*, int> scen[] = {{"COMMON", 5}, {"INDUST", 10}, {"STOCKS", 21}};
  for (const auto& [name, count] : scen) {
    std::string rec = ReadFile(std::string(ZV_DATA_DIR) + "/" + name);
    EXPECT_EQ(static_cast<uint8_t>(rec[0]), 0xFF) << name;
    EXPECT_EQ(rec[1], 1) << name;
    int markers = 0;
    // The loop variable is unsigned because a signed char holding this byte would be -1 and would
    // not equal 0xFF.
    for (unsigned char c : rec) markers += c == 0xFF;
    EXPECT_EQ(markers, count) << name;
  }
}

TEST(DataCompiler, CompilesTheFixtureSourcesExactly) {
  std::string dir = FixtureCopy("datac_ok");
  RunResult r = RunZvdata(dir + "/src", dir + "/out");
  ASSERT_EQ(r.status, 0) << r.output;

  std::string mes = ReadFile(dir + "/out/MESDATA.RND");
  ASSERT_EQ(mes.size(), 18600u);
  std::string first = std::string("Сообщение номер 1"_cp);
  // The _cp text has one byte for each character, so its size is also its width, and spaces fill
  // the record up to 62.
  EXPECT_EQ(mes.substr(0, 62), first + std::string(62 - first.size(), ' '));
  std::string last = std::string("Сообщение номер 300"_cp);
  EXPECT_EQ(mes.substr(299 * 62, 62), last + std::string(62 - last.size(), ' '));

  std::string desc = ReadFile(dir + "/out/DESCRIP.RND");
  ASSERT_EQ(desc.size(), 11250u);
  std::string line = std::string("Фирма 15, строка 2"_cp);
  // A description takes 15 rows of 50 bytes, 750 in all. Company 15 starts at 14 * 750 = 10500,
  // and its second row 50 bytes later, at 10550.
  EXPECT_EQ(desc.substr(14 * 750 + 50, 50), line + std::string(50 - line.size(), ' '));
  EXPECT_EQ(desc.substr(14 * 750 + 100, 50), std::string(50, ' '));  // empty line: blank row

  EXPECT_EQ(ReadFile(dir + "/out/PLAYER.HLP"),
            std::string("Помощь ─ игрок\r\n  строка\r\n\x1A"_cp));

  // Scenario 1 of COMMON carries one !F4 before its first value.
  std::string common = ReadFile(dir + "/out/COMMON");
  ASSERT_EQ(common.size(), 488u);
  EXPECT_EQ(static_cast<uint8_t>(common[0]), 0xFF);
  EXPECT_EQ(common[1], 1);
  EXPECT_EQ(static_cast<uint8_t>(common[2]), 0xF4);
  EXPECT_EQ(common[3], 100);
  // Scenario 1 takes two marker bytes, one escape and 91 values, 94 bytes in all, so the next
  // marker sits at index 94.
  EXPECT_EQ(static_cast<uint8_t>(common[3 + 91]), 0xFF);
  EXPECT_EQ(common[3 + 92], 2);
  // Five scenarios of 2 + 91 bytes and the one escape end at 466; the 22 bytes left up to 488 are
  // zero.
  EXPECT_EQ(common.substr(5 * 93 + 1), std::string(488 - 5 * 93 - 1, '\0'));

  // Pictures: the header, then the two banks with their undisplayed tails zero.
  std::string pic = ReadFile(dir + "/out/ZOP_DEM.PIC");
  ASSERT_EQ(pic.size(), 16391u);
  EXPECT_EQ(pic.substr(0, 5), "ZVPIC");
  // A bank shows 100 lines of 80 bytes, 8000 in all, which leaves 192 of its 8192 bytes off the
  // screen. The second bank starts 8192 bytes after the first.
  EXPECT_EQ(pic.substr(7 + 8000, 192), std::string(192, '\0'));
  EXPECT_EQ(pic.substr(7 + 8192 + 8000, 192), std::string(192, '\0'));
  EXPECT_NE(pic.substr(7, 8000), std::string(8000, '\0'));  // the title was drawn
}

TEST(DataCompiler, RefusesSourcesThatWouldBreakTheGame) {
  struct Case {
    const char* file;
    std::string content;
    const char* fragment;
  };
  const Case cases[] = {
      {"scenarios/common.txt", Scenarios(5, "100*90"),
       "common.txt:1: scenario 1 has 90 values, not 91"},
      {"scenarios/common.txt", Scenarios(5, "100*91 100"),
       "common.txt:1: scenario 1 has 92 values"},
      {"scenarios/common.txt", "@1\n100*91\n@3\n100*91\n",
       "common.txt:3: scenario header @3 where @2 is due"},
      {"scenarios/common.txt", Scenarios(4, "100*91"), "scenario 5 is missing"},
      {"scenarios/indust.txt", Scenarios(10, "!F4 100*91"),
       "indust.txt:2: escape !F4 is not one of INDUST's own"},
      {"scenarios/stocks.txt", Scenarios(21, "100*90 255"),
       "stocks.txt:2: value 255 would read as a scenario marker"},
      {"scenarios/stocks.txt", Scenarios(21, "100*90 250"),
       "stocks.txt:2: value 250 would read as an escape"},
      {"scenarios/common.txt", Scenarios(5, "100*91 !F4"),
       "common.txt:2: escape after the last value"},
      {"scenarios/common.txt", Scenarios(5, Repeat("!F4 !F5", 12) + "100*91"),
       "COMMON needs 489 bytes"},
      {"scenarios/stocks.txt", Scenarios(21, Repeat("!FA", 5) + "100*91"),
       "stocks.txt:1: scenario 1 has more than 4 escapes !FA"},
      {"text/mesdata.txt", Messages(5, "5 " + std::string(63, 'x')),
       "mesdata.txt:5: message 5 has 63 characters"},
      {"text/mesdata.txt", Messages(7, "8 Сообщение"), "mesdata.txt:7: message 8 where 7 is due"},
      {"text/mesdata.txt", Messages(9, "9 Звезда ★"),
       "mesdata.txt:9: text holds a character code page 866 cannot show"},
      {"text/descrip.txt", Descriptions(14), "descrip.txt:16: description 1 has 14 lines, not 15"},
      {"text/descrip.txt", "= 1\n" + std::string(51, 'y') + "\n",
       "descrip.txt:2: line has 51 characters, at most 50"},
      {"text/player_hlp.txt", Lines(1, std::string(75, 'h')),
       "player_hlp.txt:1: line is 75 columns wide"},
      {"text/main_hlp.txt", Lines(20, "строка"), "main_hlp.txt:20: more than 19 lines"},
      {"pictures/zpoor.txt", "size 320 199\n", "zpoor.txt:1: picture is 320x199"},
      {"pictures/zrich.txt", "size 320 200\nrect 0 0 10 10 4\n",
       "zrich.txt:2: colour 4: a picture has four colours"},
      {"setup.txt", "background lightblue black\n",
       "setup.txt:1: colour lightblue for background is not 0..7"},
      {"session.txt", "marginRate 60%\n", "session.txt:1: marginRate must be 1% .. 50%"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The counter gives each case its own directory name, so files written for one case do not mix
    // with those of the next.
    std::string dir = FixtureCopy("datac_bad" + std::to_string(n++));
    WriteFile(dir + "/src/" + c.file, c.content);
    RunResult r = RunZvdata(dir + "/src", dir + "/out");
    EXPECT_NE(r.status, 0) << c.file << " / " << c.fragment;
    EXPECT_NE(r.output.find(c.fragment), std::string::npos)
        << "expected \"" << c.fragment << "\" in:\n"
        << r.output;
    // SETUP.DAT is looked for even where another source is at fault, so every source has to be
    // checked before the first file is written.
    EXPECT_FALSE(FileExists(dir + "/out/SETUP.DAT")) << "nothing is written on a refusal";
  }
}

TEST(DataCompiler, ProvesMarketBoundsOverEveryCourse) {
  // Each source alone is fine; together the largest industry, market and three stock
  // values of one week would carry an industry total past 32767.
  std::string dir = FixtureCopy("datac_bounds");
  // Scenarios puts 240 in scenario 1 only. The other markets and industries stay at 100, so the
  // refusal depends on the compiler finding the worst combination.
  WriteFile(dir + "/src/scenarios/common.txt", Scenarios(5, "240*91"));
  WriteFile(dir + "/src/scenarios/indust.txt", Scenarios(10, "240*91"));
  std::string stocks = "@1\n240*91\n@2\n240*91\n@3\n240*91\n";
  for (int n = 4; n <= 21; ++n) stocks += "@" + std::to_string(n) + "\n100*91\n";
  WriteFile(dir + "/src/scenarios/stocks.txt", stocks);
  RunResult r = RunZvdata(dir + "/src", dir + "/out");
  EXPECT_NE(r.status, 0);
  // 32768 is one more than a signed 16-bit number can hold.
  EXPECT_NE(r.output.find("an industry total can reach 32768"), std::string::npos) << r.output;

  // A low market under the lowest stock value and the lowest base price: entry 0.
  dir = FixtureCopy("datac_zero");
  // Again only scenario 1 is low, in the market and in the stocks; the industry source is the
  // fixture's own.
  WriteFile(dir + "/src/scenarios/common.txt", Scenarios(5, "10*91"));
  WriteFile(dir + "/src/scenarios/stocks.txt", Scenarios(21, "1*91"));
  r = RunZvdata(dir + "/src", dir + "/out");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("stocks.txt:1: a stock price can fall to zero"), std::string::npos)
      << r.output;

  // Too many news items for one course: 20 market, 40 industry and 15 x 10 stock escapes.
  dir = FixtureCopy("datac_news");
  // The escapes are spread so that each file still fits and only the total is wrong: COMMON needs
  // 5 * 93 + 20 = 485 of its 488 bytes, INDUST 930 + 40 = 970, exactly its size, and STOCKS 1953 +
  // 150 = 2103 of 2156. The three !FA of a stock scenario also stay within the limit of four.
  WriteFile(dir + "/src/scenarios/common.txt", Scenarios(5, Repeat("!F4 !F5", 10) + "100*91"));
  std::string ind;
  for (int n = 1; n <= 10; ++n)
    ind += "@" + std::to_string(n) + "\n" + (n <= 5 ? Repeat("!F6 !F7", 4) : "") + "100*91\n";
  WriteFile(dir + "/src/scenarios/indust.txt", ind);
  std::string st;
  for (int n = 1; n <= 21; ++n)
    st += "@" + std::to_string(n) + "\n" +
          (n <= 15 ? "!F8 !F9 !FA !F8 !F9 !FA !F8 !F9 !FA !FB " : "") + "100*91\n";
  WriteFile(dir + "/src/scenarios/stocks.txt", st);
  r = RunZvdata(dir + "/src", dir + "/out");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("a course can create 210 news items, more than 200"), std::string::npos)
      << r.output;

  // Neutral company news shared by all companies: six in ten items in a row could not
  // all get different messages.
  dir = FixtureCopy("datac_window");
  std::string w;
  // Each of the two scenarios has just three !FB; six come together only when the news of
  // different companies is counted as one sequence.
  for (int n = 1; n <= 21; ++n)
    w += "@" + std::to_string(n) + "\n" + (n <= 2 ? "!FB !FB !FB " : "") + "100*91\n";
  WriteFile(dir + "/src/scenarios/stocks.txt", w);
  r = RunZvdata(dir + "/src", dir + "/out");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("6 escapes !FB among 10 news items"), std::string::npos) << r.output;
}

// The shipped scenarios: company, industry and market news comes a week or two before
// a move in its direction big enough to trade on; neutral company news before none.
TEST(DataCompiler, ShippedNewsForeshadowsItsMove) {
  // The count is the number of scenarios, and it also tells the own lambda below which escape
  // codes belong to the file.
  struct File {
    const char* name;
    int count;
    double threshold;  // percent over the next two weeks
  };
  const File files[] = {{"COMMON", 5, 3.0}, {"INDUST", 10, 4.0}, {"STOCKS", 21, 5.0}};
  // +1 good, -1 bad, 0 neutral, 2 a small good one (a dividend rise).
  auto direction = [](uint8_t code) {
    switch (code) {
      case 0xF4:
      case 0xF7:
      case 0xFA:
      case 0xFD: return 1;
      case 0xF5:
      case 0xF6:
      case 0xF9:
      case 0xFC: return -1;
      case 0xFE: return 2;
      // Of the stock codes, 0xF8 and 0xFB end up here as neutral.
      default: return 0;
    }
  };
  for (const File& f : files) {
    std::string rec = ReadFile(std::string(ZV_DATA_DIR) + "/" + f.name);
    // The position runs on from one scenario to the next, so a miscounted byte in one makes the
    // marker check of the following one fail.
    size_t pos = 0;
    for (int n = 1; n <= f.count; ++n) {
      // Both marker bytes must exist before they are read.
      ASSERT_LT(pos + 1, rec.size());
      ASSERT_EQ(static_cast<uint8_t>(rec[pos]), 0xFF) << f.name << " " << n;
      ASSERT_EQ(static_cast<uint8_t>(rec[pos + 1]), n) << f.name;
      pos += 2;
      std::vector<std::pair<int, uint8_t>> news;  // week, code
      // Entry 0 is a filler, so that v[w] is the value of week w.
      std::vector<double> v(1, 0);
      // Picks the file's own escapes by its scenario count: 5 is the market, 10 the industries, 21
      // the stocks. A byte that is not an own escape counts as a value.
      auto own = [&](uint8_t b) {
        return f.count == 5    ? (b == 0xF4 || b == 0xF5)
               : f.count == 10 ? (b == 0xF6 || b == 0xF7)
                               : (b >= 0xF8 && b <= 0xFE);
      };
      // Runs until the filler and 91 values are in v. An escape gets the current size as its week,
      // which is the week of the next value: after 13 values the size is 14, so the news belongs
      // to week 14.
      while (v.size() <= 91) {
        ASSERT_LT(pos, rec.size());
        uint8_t b = static_cast<uint8_t>(rec[pos++]);
        if (own(b)) news.push_back({static_cast<int>(v.size()), b});
        else v.push_back(b);
      }
      for (auto [w, code] : news) {
        std::string where =
            std::string(f.name) + " scenario " + std::to_string(n) + " week " + std::to_string(w);
        // The journal shows weeks 14 on; the move needs two weeks after the news.
        ASSERT_GE(w, 14) << where;
        // The upper limit also guards the reads below, as v[w + 2] with w = 89 is the last entry,
        // v[91].
        ASSERT_LE(w, 89) << where;
        // Both changes are in percent of the value in the news week, not of the week before. With
        // 100, 102 and 106, d1 is 2 and d2 is 6, enough for a good code in any of the three files.
        double d1 = (v[w + 1] / v[w] - 1) * 100, d2 = (v[w + 2] / v[w] - 1) * 100;
        // For good and bad news one of the two weeks is enough, hence max and min; neutral news
        // needs both changes below 3 percent in either direction.
        switch (direction(code)) {
          case 1: EXPECT_GE(std::max(d1, d2), f.threshold) << where; break;
          case -1: EXPECT_LE(std::min(d1, d2), -f.threshold) << where; break;
          case 2: EXPECT_GE(std::max(d1, d2), 1.0) << where; break;
          default: EXPECT_LT(std::max(std::fabs(d1), std::fabs(d2)), 3.0) << where;
        }
      }
    }
  }
}
