// The terminal build end to end: fxsim (interactive), fxpc at the terminal and the
// device probe run in a private tmux server; keys go in with send-keys and the screen
// comes back with capture-pane, colours included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How long the screen may take to show what a step expects. Generous: the tests also
// run under the sanitizers on a loaded machine.
constexpr auto patience = 30s;

std::string shell_quoted(const std::string &word) {
    std::string result = "'";
    for (char c : word) {
        if (c == '\'') {
            result += "'\\''";
        } else {
            result += c;
        }
    }
    return result + "'";
}

// Runs a command line through the shell; its standard output, and its status.
std::string run_command(const std::string &command, int *status = nullptr) {
    std::string output;
    std::FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    const int result = pclose(pipe);
    if (status != nullptr) {
        *status = result;
    }
    return output;
}

std::string read_file(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool eventually(const std::function<bool()> &done) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// One terminal cell as capture-pane -e shows it. Colours are terminal colour numbers,
// -1 for the terminal's default.
struct Cell {
    std::string glyph = " ";
    int fg = -1, bg = -1;
    bool bold = false;
};

using Screen = std::vector<std::vector<Cell>>;

void apply_sgr(const std::vector<int> &params, Cell *pen) {
    for (size_t i = 0; i < params.size(); ++i) {
        const int p = params[i];
        if (p == 0) {
            *pen = Cell{};
        } else if (p == 1) {
            pen->bold = true;
        } else if (p == 22) {
            pen->bold = false;
        } else if (p >= 30 && p <= 37) {
            pen->fg = p - 30;
        } else if (p >= 90 && p <= 97) {
            pen->fg = p - 90 + 8;
        } else if (p == 39) {
            pen->fg = -1;
        } else if (p >= 40 && p <= 47) {
            pen->bg = p - 40;
        } else if (p >= 100 && p <= 107) {
            pen->bg = p - 100 + 8;
        } else if (p == 49) {
            pen->bg = -1;
        } else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
            (p == 38 ? pen->fg : pen->bg) = params[i + 2];
            i += 2;
        }
    }
}

// Parses capture-pane -p -e -N output: SGR sequences and UTF-8 text, one line a row.
Screen parse_capture(const std::string &text) {
    Screen screen(1);
    Cell pen;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            screen.emplace_back();
            ++i;
        } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = i + 2;
            while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) {
                ++end;
            }
            if (end < text.size() && text[end] == 'm') {
                std::vector<int> params;
                std::stringstream list(text.substr(i + 2, end - i - 2));
                std::string item;
                while (std::getline(list, item, ';')) {
                    params.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
                }
                if (params.empty()) {
                    params.push_back(0);
                }
                apply_sgr(params, &pen);
            }
            i = end + 1;
        } else if (c == 0x1B) {
            i += 2; // another escape (a character set choice): not a cell
        } else {
            size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            Cell cell = pen;
            cell.glyph = text.substr(i, length);
            screen.back().push_back(cell);
            i += length;
        }
    }
    if (screen.back().empty()) {
        screen.pop_back();
    }
    return screen;
}

// The cell at a line and column (from 0), or a blank one past what was captured.
const Cell &cell_at(const Screen &screen, size_t line, size_t column) {
    static const Cell none;
    if (line >= screen.size() || column >= screen[line].size()) {
        return none;
    }
    return screen[line][column];
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

std::string row_text(const Screen &screen, size_t line) {
    std::string text;
    if (line < screen.size()) {
        for (const Cell &cell : screen[line]) {
            text += cell.glyph;
        }
    }
    return trimmed(text);
}

// Terminal colour numbers of the PC palette's first eight colours.
const int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What a PC foreground looks like: the terminal's bright colours on one with 16,
// the dim colour in bold on one with 8.
bool shows_foreground(const Cell &cell, int pc, bool sixteen_colours) {
    const int base = ansi_of_pc[pc & 7];
    if (sixteen_colours) {
        return cell.fg == base + (pc & 8) && !cell.bold;
    }
    return cell.fg == base && cell.bold == ((pc & 8) != 0);
}

bool shows_background(const Cell &cell, int pc, bool sixteen_colours) {
    return cell.bg == ansi_of_pc[pc & 7] + (sixteen_colours ? (pc & 8) : 0);
}

bool bright_white(const Cell &cell) {
    return cell.fg == 15 || (cell.fg == 7 && cell.bold);
}

bool light_grey(const Cell &cell) {
    return cell.fg == 7 && !cell.bold;
}

// What a line of /proc/PID/stat says of a process: its state and its start time
// (fields 3 and 22). With the pid the start time names one process: a pid alone may
// be another's by the time it is used.
struct ProcStat {
    std::string state, started;
};

ProcStat parse_stat(const std::string &line) {
    ProcStat stat;
    const size_t name_end = line.rfind(')'); // the name in parentheses may hold blanks
    if (name_end == std::string::npos) {
        return stat;
    }
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        if (number == 3) {
            stat.state = field;
        } else if (number == 22) {
            stat.started = field;
        }
    }
    return stat;
}

ProcStat proc_stat(pid_t pid) {
    return parse_stat(read_file("/proc/" + std::to_string(pid) + "/stat"));
}

// A process that is not ours to wait for (the tmux server, the program in its pane),
// remembered by pid and start time so that it can be ended without hitting another.
// Without /proc nothing is known of it and it is left alone.
struct Process {
    pid_t pid = 0;
    std::string started;

    bool running() const {
        if (pid <= 0 || started.empty()) {
            return false;
        }
        const ProcStat now = proc_stat(pid);
        return now.started == started && now.state != "Z";
    }
    void kill_if_running() const {
        if (running()) {
            kill(pid, SIGKILL);
        }
    }
};

// A tmux server of our own with one pane; killed with everything in it at the end.
class Tmux {
  public:
    Tmux() {
        static int count = 0;
        socket_ = "fxedit-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    }
    ~Tmux() {
        tmux("kill-server");
        if (!eventually([&] { return !server_.running(); })) {
            server_.kill_if_running();
        }
    }

    std::string tmux(const std::string &arguments, int *status = nullptr) const {
        return run_command("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>/dev/null",
                           status);
    }
    bool start(int width, int height, const std::string &command) {
        int status = 0;
        tmux("new-session -d -s e2e -x " + std::to_string(width) + " -y " + std::to_string(height) +
                 " " + shell_quoted(command),
             &status);
        if (status != 0) {
            return false;
        }
        server_.pid = std::atoi(format("#{pid}").c_str());
        server_.started = proc_stat(server_.pid).started;
        return true;
    }
    void keys(const std::string &names) const { tmux("send-keys -t e2e " + names); }
    void text(const std::string &characters) const {
        tmux("send-keys -t e2e -l " + shell_quoted(characters));
    }
    Screen screen() const { return parse_capture(tmux("capture-pane -p -e -N -t e2e")); }
    std::string plain() const { return tmux("capture-pane -p -t e2e"); }
    std::string format(const std::string &variables) const {
        std::string value = tmux("display-message -p -t e2e " + shell_quoted(variables));
        while (!value.empty() && value.back() == '\n') {
            value.pop_back();
        }
        return value;
    }
    bool shows(const std::string &text) const {
        return eventually([&] { return plain().find(text) != std::string::npos; });
    }

  private:
    std::string socket_;
    Process server_;
};

// How a pane runs the program under test.
struct PaneScript {
    std::string env = "LANG=C.UTF-8";
    bool stdout_to_file = true;  // to "out"; otherwise to the terminal
    bool stderr_to_file = false; // to "err"; otherwise to the terminal
    bool record_stty = false;    // the terminal's settings before and after, in "stty.*"
    bool wait_for_go = false;    // starts only after a line is typed
    std::string before;          // a shell command run in the pane before the program
    // Ended from outside by design (a signal, the terminal closed): no leak check at exit.
    // LeakSanitizer stops the process's threads from a tracer child at exit, and a
    // hangup's SIGCONT can cancel the stop it waits for; the program then spins for ever.
    bool ended_from_outside = false;
};

class TermEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (run_command("command -v tmux").empty()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        unsetenv("TMUX");
        char pattern[] = "/tmp/fxedit-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        if (!dir_.empty()) {
            end_program();
            run_command("rm -rf " + shell_quoted(dir_));
        }
    }

    // The program under test, as the pane script recorded it when it started.
    Process program() const {
        return {static_cast<pid_t>(std::atoi(read_file(path("pid")).c_str())),
                parse_stat(read_file(path("pid.stat"))).started};
    }

    // The program is the pane's child, not ours: whatever kept it running (a stuck exit,
    // a lost signal, a test that failed half way), it must not outlive the test.
    void end_program() const { program().kill_if_running(); }

    std::string path(const std::string &name) const { return dir_ + "/" + name; }

    // A pane script: the program under test (its pid in "pid", its /proc stat line in
    // "pid.stat"), then its exit status on the screen, then a shell that stays.
    std::string script(const std::string &program, const PaneScript &options = {}) const {
        std::ofstream file(path("run.sh"));
        if (options.wait_for_go) {
            file << "read go\n";
        }
        const std::string leaks =
            options.ended_from_outside
                ? " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\""
                : "";
        if (options.record_stty) {
            file << "stty -g > " << path("stty.before") << "\n";
        }
        if (!options.before.empty()) {
            file << options.before << "\n";
        }
        file << "sh -c 'echo $$ > \"$0\"; cat /proc/$$/stat > \"$0.stat\" 2>/dev/null; "
                "exec \"$@\"' "
             << path("pid") << " env " << options.env << leaks << " " << program
             << (options.stdout_to_file ? " > " + path("out") : "")
             << (options.stderr_to_file ? " 2> " + path("err") : "") << "\n"
             << "status=$?\n";
        if (options.record_stty) {
            file << "stty -g > " << path("stty.after") << "\n";
        }
        file << "echo \"exit=$status\"\n"
             << "exec sleep 600\n";
        return "sh " + path("run.sh");
    }
    std::string fxsim(const std::string &arguments = "") const {
        return std::string(FXSIM_PATH) + (arguments.empty() ? "" : " " + arguments);
    }

    int exit_status(const Tmux &pane) const {
        if (!pane.shows("exit=")) {
            return -1;
        }
        const std::string text = pane.plain();
        return std::atoi(text.c_str() + text.find("exit=") + 5);
    }

    // The editor screen as the headless run draws it at its first snap: the text of its 50
    // rows.
    std::vector<std::string> headless_editor_rows(const std::string &keys = "snap esc") const {
        run_command("printf " + shell_quoted(keys) + " | " +
                    fxsim("--keys - --screen " + path("snap")));
        std::istringstream snapshot(read_file(path("snap")));
        std::vector<std::string> rows;
        std::string line;
        std::getline(snapshot, line); // the header
        while (rows.size() < 50 && std::getline(snapshot, line)) {
            rows.push_back(line);
        }
        return rows;
    }

    // The transfers of a headless run of keys (by default: ESC at once), without its key
    // lines.
    std::string headless_leave_trace(const std::string &keys = "esc") const {
        run_command("printf " + shell_quoted(keys) + " | " +
                    fxsim("--keys - --trace " + path("headless.trace")));
        std::istringstream trace(read_file(path("headless.trace")));
        std::string transfers, line;
        while (std::getline(trace, line)) {
            if (line.rfind("key ", 0) != 0) {
                transfers += line + "\n";
            }
        }
        return transfers;
    }

    std::string dir_;
};

// Standard input and output are redirected: the device works on the terminal itself.
TEST_F(TermEndToEnd, EditorSelectionEntryAndCloseWithStdioRedirected) {
    Tmux pane;
    ASSERT_TRUE(pane.start(80, 50, script(fxsim() + " < /dev/null")));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));

    Screen screen = pane.screen();
    ASSERT_EQ(screen.size(), 50u);
    EXPECT_TRUE(bright_white(cell_at(screen, 0, 0))) << "row 1 label is the selected one";
    EXPECT_TRUE(light_grey(cell_at(screen, 1, 0))) << "row 2 label is not selected";
    EXPECT_EQ(row_text(screen, 0).substr(0, 21), "3409  Chs Mod. Volume");
    EXPECT_EQ(row_text(screen, 1).size(), 27u) << "a four-digit value at column 24";
    EXPECT_EQ(row_text(screen, 0).substr(27), "    Chorus: custom") << "the type at column 32";
    EXPECT_TRUE(light_grey(cell_at(screen, 0, 23))) << "values are light grey";
    EXPECT_EQ(row_text(screen, 49).rfind("Pan: 128", 0), 0u) << "status row on line 50";
    // The normal colour is painted, never left to the terminal's default: blanks too.
    for (size_t line : {size_t{0}, size_t{30}, size_t{48}}) {
        for (size_t column : {size_t{22}, size_t{60}, size_t{79}}) {
            EXPECT_EQ(cell_at(screen, line, column).bg, 0)
                << "line " << line + 1 << " column " << column + 1;
            EXPECT_EQ(cell_at(screen, line, column).fg, 7);
        }
    }
    EXPECT_EQ(pane.format("#{cursor_x},#{cursor_y}"), "23,0") << "cursor on the value";

    pane.keys("Down");
    ASSERT_TRUE(eventually([&] {
        const Screen now = pane.screen();
        return bright_white(cell_at(now, 1, 0)) && light_grey(cell_at(now, 0, 0));
    })) << "Down moves the highlight to row 2";
    EXPECT_EQ(pane.format("#{cursor_x},#{cursor_y}"), "23,1");

    const std::string row2_label = row_text(pane.screen(), 1).substr(0, 23);
    pane.keys("Enter");
    pane.text("1f");
    ASSERT_TRUE(eventually([&] { return row_text(pane.screen(), 1) == row2_label + "1f"; }))
        << "the typed digits echo at the value";
    EXPECT_TRUE(bright_white(cell_at(pane.screen(), 1, 23))) << "typed text in white";
    pane.keys("Enter");
    ASSERT_TRUE(eventually([&] { return row_text(pane.screen(), 1) == row2_label + "001f"; }));
    EXPECT_TRUE(light_grey(cell_at(pane.screen(), 1, 23)));

    pane.keys("Escape");
    ASSERT_TRUE(pane.shows("FX Processor updated!"));
    EXPECT_EQ(exit_status(pane), 0);
    EXPECT_EQ(read_file(path("out")), "") << "standard output stays empty";
    // The terminal is handed back as it was found.
    EXPECT_EQ(pane.format("#{alternate_on} #{keypad_cursor_flag} #{cursor_flag}"), "0 0 1");
    const std::string closing = pane.plain();
    EXPECT_EQ(closing.find("3409"), std::string::npos) << "the editor screen is gone";
    EXPECT_LT(closing.find("FX Processor updated!"), closing.find("exit=0"));
}

class TermShortScreen : public TermEndToEnd, public ::testing::WithParamInterface<int> {};

// A terminal of fewer than 50 lines keeps grid rows 49 (the keys, or while comparing the
// compare line) and 50 (the test note's status) on its last two lines, and scrolls the
// register rows above them with the selection; row 48, blank, is not shown.
TEST_P(TermShortScreen, PinsTheKeysAndTheStatusRowAndFollowsTheSelection) {
    const size_t lines = static_cast<size_t>(GetParam());
    const size_t body = lines - 2; // register rows on the screen
    const std::vector<std::string> rows = headless_editor_rows();
    ASSERT_EQ(rows.size(), 50u);
    const std::vector<std::string> compare_rows = headless_editor_rows("tab snap tab esc");
    ASSERT_EQ(compare_rows.size(), 50u);
    ASSERT_EQ(rows[48].rfind("F1 help  Enter value", 0), 0u);
    ASSERT_EQ(compare_rows[48].rfind("Comparing with the start: ", 0), 0u);
    ASSERT_EQ(rows[49].rfind("Pan: 128", 0), 0u);
    Tmux pane;
    ASSERT_TRUE(pane.start(80, static_cast<int>(lines), script(fxsim())));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));

    // The last two lines show grid rows 49 and 50, the lines above them the rows from
    // top on.
    auto shows_view = [&](const Screen &screen, size_t top, bool comparing) {
        const std::vector<std::string> &grid = comparing ? compare_rows : rows;
        if (screen.size() != lines || row_text(screen, lines - 2) != grid[48] ||
            row_text(screen, lines - 1) != grid[49]) {
            return false;
        }
        for (size_t line = 0; line < body; ++line) {
            if (row_text(screen, line) != grid[top + line]) {
                return false;
            }
        }
        return true;
    };
    auto expect_view = [&](size_t top, size_t line, bool comparing, const std::string &when) {
        EXPECT_TRUE(eventually([&] {
            const Screen screen = pane.screen();
            return shows_view(screen, top, comparing) && bright_white(cell_at(screen, line, 0));
        })) << when
            << (comparing ? ", comparing\n" : "\n") << pane.plain();
        EXPECT_EQ(pane.format("#{cursor_x},#{cursor_y}"), "23," + std::to_string(line)) << when;
    };
    // Tab shows the compare line in place of the keys, and Tab again the keys.
    auto expect_compare = [&](size_t top, size_t line, const std::string &when) {
        pane.keys("Tab");
        expect_view(top, line, true, when);
        pane.keys("Tab");
        expect_view(top, line, false, when);
    };
    expect_view(0, 0, false, "at the start");
    expect_compare(0, 0, "on the first register");

    struct Step {
        size_t downs; // Down presses since the start
        size_t top;   // grid row (from 0) on line 1
        size_t line;  // the line of the selected label, from 0
        bool compare; // Tab there, and back
    };
    // Down body - 1 times reaches the last body line without scrolling; from then on each
    // Down scrolls one row; row 47 is the last register, on the line above the keys, and
    // one more Down wraps to row 1.
    const Step steps[] = {{body - 1, 0, body - 1, false},
                          {body, 1, body - 1, false},
                          {29, 30 - body, body - 1, true},
                          {46, 47 - body, body - 1, true},
                          {47, 0, 0, false}};
    size_t pressed = 0;
    for (const Step &step : steps) {
        for (; pressed < step.downs; ++pressed) {
            pane.keys("Down");
        }
        const std::string when = "after " + std::to_string(step.downs) + " Down presses";
        expect_view(step.top, step.line, false, when);
        if (step.compare) {
            expect_compare(step.top, step.line, when);
        }
    }
    // Up from row 1 wraps to the last register: the view jumps to the bottom.
    pane.keys("Up");
    expect_view(47 - body, body - 1, false, "after Up from the first register");

    // The closing lines come after the editor on a short terminal too.
    pane.keys("Escape");
    EXPECT_TRUE(pane.shows("FX Processor updated!"));
    EXPECT_EQ(exit_status(pane), 0);
}

// The key panel stands on grid rows 1 to 22 with the cursor at its top, so a terminal of
// 24 lines or more shows it whole above rows 49 and 50, whichever row was selected; the
// key that closes it brings the view of the selection back.
TEST_P(TermShortScreen, ShowsTheKeyPanelWhole) {
    const size_t lines = static_cast<size_t>(GetParam());
    const size_t body = lines - 2;
    const std::vector<std::string> panel = headless_editor_rows("up f1 snap esc esc");
    const std::vector<std::string> rows = headless_editor_rows("up snap esc");
    ASSERT_EQ(panel.size(), 50u);
    ASSERT_EQ(rows.size(), 50u);
    ASSERT_EQ(panel[0], "Any key closes this panel");
    Tmux pane;
    ASSERT_TRUE(pane.start(80, static_cast<int>(lines), script(fxsim())));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));
    auto shows = [&](const std::vector<std::string> &grid, size_t top) {
        return eventually([&] {
            const Screen screen = pane.screen();
            if (screen.size() != lines || row_text(screen, lines - 2) != grid[48] ||
                row_text(screen, lines - 1) != grid[49]) {
                return false;
            }
            for (size_t line = 0; line < body; ++line) {
                if (row_text(screen, line) != grid[top + line]) {
                    return false;
                }
            }
            return true;
        });
    };
    pane.keys("Up");
    ASSERT_TRUE(shows(rows, 47 - body)) << "the last register selected\n" << pane.plain();
    pane.keys("F1");
    EXPECT_TRUE(shows(panel, 0)) << "the panel's 22 rows from the top\n" << pane.plain();
    EXPECT_EQ(pane.format("#{cursor_x},#{cursor_y}"), "0,0");
    pane.keys("Down");
    EXPECT_TRUE(shows(rows, 47 - body)) << "the panel closed, the last register still selected\n"
                                        << pane.plain();
    pane.keys("Escape");
    EXPECT_TRUE(pane.shows("FX Processor updated!"));
    EXPECT_EQ(exit_status(pane), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, TermShortScreen, ::testing::Values(24, 25),
                         [](const auto &instance) {
                             return "80x" + std::to_string(instance.param);
                         });

TEST_F(TermEndToEnd, ResizeLaysTheViewOutAgain) {
    const std::vector<std::string> rows = headless_editor_rows();
    Tmux pane;
    ASSERT_TRUE(pane.start(80, 50, script(fxsim())));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));

    pane.tmux("resize-window -t e2e -x 80 -y 20");
    EXPECT_TRUE(eventually([&] {
        const Screen screen = pane.screen();
        return screen.size() == 20 && row_text(screen, 19) == rows[49] &&
               row_text(screen, 18) == rows[48] && row_text(screen, 0) == rows[0];
    })) << pane.plain();

    // Narrower than the grid: no row cut short, the notice instead.
    pane.tmux("resize-window -t e2e -x 20 -y 6");
    EXPECT_TRUE(eventually([&] {
        const Screen screen = pane.screen();
        return screen.size() == 6 && row_text(screen, 0) == "terminal too narrow:" &&
               row_text(screen, 1) == "80 columns needed" && row_text(screen, 5).empty();
    })) << pane.plain();

    pane.tmux("resize-window -t e2e -x 1 -y 1");
    pane.tmux("resize-window -t e2e -x 80 -y 50");
    EXPECT_TRUE(eventually([&] {
        const Screen screen = pane.screen();
        if (screen.size() != 50) {
            return false;
        }
        for (size_t line = 0; line < 50; ++line) {
            if (row_text(screen, line) != rows[line]) {
                return false;
            }
        }
        return bright_white(cell_at(screen, 0, 0));
    })) << pane.plain();

    pane.keys("Escape");
    EXPECT_TRUE(pane.shows("FX Processor updated!"));
    EXPECT_EQ(exit_status(pane), 0);
}

TEST_F(TermEndToEnd, NoChipPrintsTheErrorAndNeverTakesTheTerminalOver) {
    Tmux pane;
    // Standard output goes to the terminal; the pane waits for a line first, so that
    // its output is logged from the start.
    PaneScript options;
    options.stdout_to_file = false;
    options.wait_for_go = true;
    ASSERT_TRUE(pane.start(80, 50, script(fxsim("--chip none"), options)));
    pane.tmux("pipe-pane -t e2e -o " + shell_quoted("cat >> " + path("pane.log")));
    pane.keys("Enter");
    EXPECT_EQ(exit_status(pane), 1);
    EXPECT_TRUE(eventually(
        [&] { return read_file(path("pane.log")).find("exit=1") != std::string::npos; }));
    const std::string output = read_file(path("pane.log"));
    EXPECT_NE(output.find("ERROR: EMU8000 not detected!"), std::string::npos) << output;
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << "no control sequence was sent";
}

struct EndingSignal {
    int number;
    const char *name;
};

void PrintTo(const EndingSignal &signal, std::ostream *out) {
    *out << "SIG" << signal.name;
}

class TermSignals : public TermEndToEnd, public ::testing::WithParamInterface<EndingSignal> {};

// A signal at the key wait ends the run as ESC would have: the same transfers, the
// terminal restored, the closing lines shown and in the final snapshot, and exit status
// 128 + the signal: every signal whose default ends the process.
TEST_P(TermSignals, SignalAtTheKeyWaitWritesTheChipBackAndRestoresTheTerminal) {
    const std::string expected = headless_leave_trace();
    ASSERT_FALSE(expected.empty());
    Tmux pane;
    PaneScript options;
    options.ended_from_outside = true;
    options.record_stty = true;
    ASSERT_TRUE(pane.start(
        80, 50,
        script(fxsim("--trace " + path("trace") + " --screen " + path("screen")), options)));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));
    const pid_t pid = program().pid;
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, GetParam().number), 0);

    EXPECT_EQ(exit_status(pane), 128 + GetParam().number);
    EXPECT_EQ(read_file(path("trace")), expected);
    EXPECT_EQ(pane.format("#{alternate_on} #{keypad_cursor_flag} #{cursor_flag}"), "0 0 1");
    EXPECT_NE(pane.plain().find("FX Processor updated!"), std::string::npos);
    EXPECT_EQ(read_file(path("stty.after")), read_file(path("stty.before")))
        << "the terminal's settings (echo, line mode) as they were";
    const std::string screen = read_file(path("screen"));
    EXPECT_EQ(screen.rfind("== final rows 25 cursor 1,4\nFX Processor updated!", 0), 0u)
        << screen.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Ending, TermSignals,
    ::testing::Values(EndingSignal{SIGTERM, "TERM"}, EndingSignal{SIGINT, "INT"},
                      EndingSignal{SIGQUIT, "QUIT"}, EndingSignal{SIGHUP, "HUP"},
                      EndingSignal{SIGUSR1, "USR1"}, EndingSignal{SIGUSR2, "USR2"},
                      EndingSignal{SIGALRM, "ALRM"}, EndingSignal{SIGPIPE, "PIPE"},
                      EndingSignal{SIGVTALRM, "VTALRM"}, EndingSignal{SIGPROF, "PROF"},
                      EndingSignal{SIGXCPU, "XCPU"}, EndingSignal{SIGXFSZ, "XFSZ"},
                      EndingSignal{SIGIO, "IO"}, EndingSignal{SIGPWR, "PWR"},
                      EndingSignal{SIGRTMIN, "RTMIN"}, EndingSignal{SIGRTMAX, "RTMAX"}),
    [](const auto &instance) { return std::string(instance.param.name); });

// A signal in the middle of a line entry drops what was typed: the chip is written back
// as ESC at the command loop would, with the value as it was.
TEST_F(TermEndToEnd, SignalInALineEntryDropsTheValueTyped) {
    const std::string expected = headless_leave_trace();
    Tmux pane;
    PaneScript options;
    options.ended_from_outside = true;
    ASSERT_TRUE(pane.start(
        80, 50,
        script(fxsim("--trace " + path("trace") + " --screen " + path("screen")), options)));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));
    pane.keys("Enter 1 f");
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume  1f\n"));
    ASSERT_EQ(kill(program().pid, SIGTERM), 0);
    EXPECT_EQ(exit_status(pane), 128 + SIGTERM);
    EXPECT_EQ(read_file(path("trace")), expected);
    EXPECT_NE(pane.plain().find("FX Processor updated!"), std::string::npos);
}

// A signal while comparing with Tab writes the user's values back, as ESC while
// comparing does: the same transfers as "c tab esc" run headless (whose store is the
// user's values, as the scenario tests show).
TEST_F(TermEndToEnd, SignalWhileComparingWritesTheUsersValuesBack) {
    const std::string expected = headless_leave_trace("c tab esc");
    Tmux pane;
    PaneScript options;
    options.ended_from_outside = true;
    ASSERT_TRUE(pane.start(80, 50, script(fxsim("--trace " + path("trace")), options)));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));
    pane.keys("c Tab");
    ASSERT_TRUE(pane.shows(
        "Comparing with the start: Tab goes back to yours, Enter keeps the start values"));
    ASSERT_EQ(kill(program().pid, SIGTERM), 0);
    EXPECT_EQ(exit_status(pane), 128 + SIGTERM);
    std::istringstream trace(read_file(path("trace")));
    std::string transfers, line;
    while (std::getline(trace, line)) {
        if (line.rfind("key ", 0) != 0) {
            transfers += line + "\n";
        }
    }
    EXPECT_EQ(transfers, expected);
}

// A signal while the key panel is up unwinds as ESC does: the same transfers as one
// key that does nothing (F2) and ESC run headless, the closing lines shown.
TEST_F(TermEndToEnd, SignalWhileThePanelIsUpWritesTheChipBack) {
    const std::string expected = headless_leave_trace("0x00 0x3c esc");
    Tmux pane;
    PaneScript options;
    options.ended_from_outside = true;
    ASSERT_TRUE(pane.start(80, 50, script(fxsim("--trace " + path("trace")), options)));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));
    pane.keys("F1");
    ASSERT_TRUE(pane.shows("Any key closes this panel"));
    ASSERT_EQ(kill(program().pid, SIGTERM), 0);
    EXPECT_EQ(exit_status(pane), 128 + SIGTERM);
    std::istringstream trace(read_file(path("trace")));
    std::string transfers, line;
    while (std::getline(trace, line)) {
        if (line.rfind("key ", 0) != 0) {
            transfers += line + "\n";
        }
    }
    EXPECT_EQ(transfers, expected);
    EXPECT_NE(pane.plain().find("FX Processor updated!"), std::string::npos);
}

TEST_F(TermEndToEnd, ClosedTerminalWritesTheChipBack) {
    const std::string expected = headless_leave_trace();
    Tmux pane;
    PaneScript options;
    options.ended_from_outside = true;
    ASSERT_TRUE(pane.start(80, 50, script(fxsim("--trace " + path("trace")), options)));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));
    pane.tmux("kill-server");
    EXPECT_TRUE(eventually([&] { return read_file(path("trace")) == expected; }))
        << "the trace a hung-up run leaves:\n"
        << read_file(path("trace"));
}

// The README's way of working on the simulated card, in the terminal: an edit left with
// ESC, a reverb type set by FXSET, and the next run of the editor starts from both; a
// run that a signal ends writes the card back too.
TEST_F(TermEndToEnd, TheCardKeepsTheRegistersFromOneRunToTheNext) {
    const std::string card = path("my.card");
    {
        Tmux pane;
        ASSERT_TRUE(pane.start(80, 50, script(fxsim("--card " + card))));
        ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));
        pane.keys("Down Enter");
        pane.text("1f");
        pane.keys("Enter");
        ASSERT_TRUE(pane.shows("340c  Chorus Delay     001f"));
        pane.keys("Escape");
        ASSERT_TRUE(pane.shows("FX Processor updated!"));
        EXPECT_EQ(exit_status(pane), 0);
    }
    int status = -1;
    run_command(fxsim("--card " + card + " --fxset --reverb 'Hall 2'"), &status);
    EXPECT_EQ(status, 0);

    Tmux pane;
    PaneScript options;
    options.ended_from_outside = true;
    ASSERT_TRUE(pane.start(80, 50, script(fxsim("--card " + card), options)));
    ASSERT_TRUE(pane.shows("340c  Chorus Delay     001f"));
    ASSERT_TRUE(pane.shows("Reverb: Hall 2"));
    pane.keys("Down Down Down Down Down Down Down");
    pane.keys("Enter");
    pane.text("42");
    pane.keys("Enter");
    ASSERT_TRUE(pane.shows("2403  Reverb Volume    0042"));
    ASSERT_EQ(kill(program().pid, SIGTERM), 0);
    EXPECT_EQ(exit_status(pane), 128 + SIGTERM);
    const std::string kept = read_file(card);
    EXPECT_NE(kept.find("\n340c 001f\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\n2403 0042\n"), std::string::npos) << kept;
}

// The editor with its trace in a pipe that the test holds open and does not read.
class TermUnreadTrace : public TermEndToEnd {
  protected:
    static constexpr int pluses = 300; // far more trace than the pipe holds

    void SetUp() override {
        TermEndToEnd::SetUp();
        if (IsSkipped()) {
            return;
        }
        fifo_ = path("trace.pipe");
        ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
        // Open before the editor, so that its open finds a reader at once.
        reader_ = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader_, 0);
        capacity_ = fcntl(reader_, F_GETPIPE_SZ);
    }
    void TearDown() override {
        if (reader_ >= 0) {
            close(reader_);
        }
        TermEndToEnd::TearDown();
    }

    // The editor started, the + keys typed and taken (the value they make shown), the
    // pipe left full.
    void start_and_type(Tmux *pane) {
        run_command("printf '" + repeated("+ ", pluses) + "snap esc' | " +
                    fxsim("--keys - --screen " + path("snap")));
        std::istringstream snapshot(read_file(path("snap")));
        std::string header, first_row;
        std::getline(snapshot, header);
        std::getline(snapshot, first_row);
        PaneScript options;
        options.ended_from_outside = true;
        options.record_stty = true;
        ASSERT_TRUE(pane->start(
            80, 50, script(fxsim("--trace " + fifo_ + " --screen " + path("screen")), options)));
        ASSERT_TRUE(pane->shows("3409  Chs Mod. Volume"));
        pane->text(std::string(pluses, '+'));
        EXPECT_TRUE(eventually([&] { return row_text(pane->screen(), 0) == first_row; }))
            << "the value after " << pluses << " + keys is not " << first_row << "\n"
            << pane->plain();
        int queued = 0;
        EXPECT_EQ(ioctl(reader_, FIONREAD, &queued), 0);
        EXPECT_EQ(queued, capacity_) << "the pipe is full: a blocking write would wait";
    }

    // What the pipe holds now and, blocking, everything until the editor closes it.
    std::string read_pipe(bool until_closed) const {
        if (until_closed) {
            fcntl(reader_, F_SETFL, fcntl(reader_, F_GETFL) & ~O_NONBLOCK);
        }
        std::string text;
        char buffer[65536];
        ssize_t got;
        while ((got = read(reader_, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }

    // The terminal as it was found, the closing lines on it.
    void expect_terminal_restored(const Tmux &pane) const {
        EXPECT_EQ(pane.format("#{alternate_on} #{keypad_cursor_flag} #{cursor_flag}"), "0 0 1");
        EXPECT_NE(pane.plain().find("FX Processor updated!"), std::string::npos);
        EXPECT_EQ(read_file(path("stty.after")), read_file(path("stty.before")));
    }

    static std::string repeated(const std::string &text, int count) {
        std::string result;
        for (int i = 0; i < count; ++i) {
            result += text;
        }
        return result;
    }

    std::string fifo_;
    int reader_ = -1;
    int capacity_ = 0;
};

// Keys keep reaching the chip while the trace waits, and ESC closes the editor; the
// program then waits for the pipe to take the rest, and SIGTERM ends that wait: 143,
// the pipe holding the trace's start.
TEST_F(TermUnreadTrace, KeysKeepWorkingAndSIGTERMEndsTheClosingWait) {
    Tmux pane;
    start_and_type(&pane);
    pane.keys("Escape");
    ASSERT_TRUE(pane.shows("FX Processor updated!"));
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(program().running()) << "the trace's last bytes are still to go";
    ASSERT_EQ(kill(program().pid, SIGTERM), 0);
    EXPECT_EQ(exit_status(pane), 128 + SIGTERM);
    expect_terminal_restored(pane);
    const std::string piped = read_pipe(false);
    EXPECT_EQ(piped.size(), static_cast<size_t>(capacity_));
    EXPECT_TRUE(
        headless_leave_trace(repeated("+ ", pluses) + "esc").compare(0, piped.size(), piped) == 0)
        << "the pipe holds the start of the trace";
}

// SIGTERM while the pipe is full ends the run at once as ESC would: the terminal
// restored, 143, and a pipe read from then on gets every transfer, to the last one of
// the chip's write-back.
TEST_F(TermUnreadTrace, SIGTERMWithThePipeFullWritesTheChipBack) {
    Tmux pane;
    start_and_type(&pane);
    ASSERT_EQ(kill(program().pid, SIGTERM), 0);
    const std::string piped = read_pipe(true);
    EXPECT_EQ(exit_status(pane), 128 + SIGTERM);
    expect_terminal_restored(pane);
    const std::string expected = headless_leave_trace(repeated("+ ", pluses) + "esc");
    EXPECT_TRUE(piped == expected)
        << "the trace: " << piped.size() << " bytes of " << expected.size();
}

TEST_F(TermEndToEnd, CtrlCIsAKeyNotAnInterrupt) {
    Tmux pane;
    ASSERT_TRUE(pane.start(80, 50, script(fxsim("--trace " + path("trace")))));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));
    pane.keys("C-c");
    pane.keys("Down");
    EXPECT_TRUE(eventually([&] { return bright_white(cell_at(pane.screen(), 1, 0)); }))
        << "the editor still runs after Ctrl-C";
    pane.keys("Escape");
    EXPECT_EQ(exit_status(pane), 0);
}

struct ProbeTerminal {
    const char *name;
    const char *term;
    const char *lang;
    bool sixteen_colours;
    bool utf8;
    const char *glyphs; // row 18 as the terminal shows it
};

void PrintTo(const ProbeTerminal &terminal, std::ostream *out) {
    *out << terminal.name;
}

class TermProbe : public TermEndToEnd, public ::testing::WithParamInterface<ProbeTerminal> {};

// The device alone: the PC palette on terminals with 16 and with 8 colours, the PC
// glyphs (or '?' where the locale cannot show them), the cursor, and each key
// translated to the PC's codes.
TEST_P(TermProbe, PaletteGlyphsCursorAndKeys) {
    const ProbeTerminal &terminal = GetParam();
    Tmux pane;
    PaneScript options;
    options.env = std::string("LANG=") + terminal.lang + " TERM=" + terminal.term;
    ASSERT_TRUE(
        pane.start(80, 50, script(std::string(TERM_PROBE_PATH) + " " + path("keys"), options)));
    ASSERT_TRUE(pane.shows("status"));

    const Screen screen = pane.screen();
    ASSERT_EQ(screen.size(), 50u);
    for (int bg = 0; bg < 16; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            const Cell &cell = cell_at(screen, bg, fg);
            EXPECT_EQ(cell.glyph, "X");
            EXPECT_TRUE(shows_foreground(cell, fg, terminal.sixteen_colours))
                << "PC colour " << fg << " on " << bg << ": fg " << cell.fg << " bold "
                << cell.bold;
            EXPECT_TRUE(shows_background(cell, bg, terminal.sixteen_colours))
                << "PC colour " << fg << " on " << bg << ": bg " << cell.bg;
        }
    }
    EXPECT_EQ(row_text(screen, 17), terminal.glyphs);
    EXPECT_EQ(pane.format("#{cursor_x},#{cursor_y}"), "4,19");

    struct KeyCase {
        const char *keys; // send-keys names, or literal text after "-l "
        const char *codes;
    };
    std::vector<KeyCase> cases = {
        {"Up", "00 48"},    {"Down", "00 50"},  {"Left", "00 4b"},
        {"Right", "00 4d"}, {"Home", "00 47"},  {"End", "00 4f"},
        {"PPage", "00 49"}, {"NPage", "00 51"}, {"IC", "00 52"},
        {"DC", "00 53"},    {"F1", "00 3b"},    {"F2", "00 3c"},
        {"F10", "00 44"},   {"BSpace", "08"},   {"Enter", "0d"},
        {"C-c", "03"},      {"Tab", "09"},      {"-l aZ0+", "61 5a 30 2b"},
    };
    if (terminal.utf8) {
        // A character beyond ASCII comes as its code page 437 byte.
        cases.push_back({"-l '\xc3\xa9\xc3\xbc!'", "82 81 21"});
    }
    std::string expected;
    for (const KeyCase &key : cases) {
        pane.tmux(std::string("send-keys -t e2e ") + key.keys);
        expected += std::string(key.codes) + " ";
        ASSERT_TRUE(eventually([&] {
            std::string logged = read_file(path("keys"));
            for (char &c : logged) {
                c = c == '\n' ? ' ' : c;
            }
            return logged == expected;
        })) << "after "
            << key.keys << ": " << read_file(path("keys"));
    }
    // ESC alone: it ends the probe, which then prints its 25-row text.
    pane.keys("Escape");
    ASSERT_TRUE(pane.shows("probe done"));
    EXPECT_EQ(exit_status(pane), 0);
    const std::string closing = pane.plain();
    EXPECT_NE(closing.find("probe done\n\nthird row\nexit=0"), std::string::npos) << closing;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TermProbe,
    ::testing::Values(ProbeTerminal{"Colours16", "tmux-256color", "C.UTF-8", true, true,
                                    "\xe2\x98\xba\xe2\x99\xa5\xe2\x96\x91\xe2\x95\x94\xe2\x95\x90"
                                    "\xe2\x95\x97\xe2\x96\x88\xc3\x9f\xc2\xb0 \xe2\x8c\x82"
                                    "A"},
                      ProbeTerminal{"Colours8", "screen", "C.UTF-8", false, true,
                                    "\xe2\x98\xba\xe2\x99\xa5\xe2\x96\x91\xe2\x95\x94\xe2\x95\x90"
                                    "\xe2\x95\x97\xe2\x96\x88\xc3\x9f\xc2\xb0 \xe2\x8c\x82"
                                    "A"},
                      ProbeTerminal{"AsciiLocale", "tmux-256color", "C", true, false,
                                    "????????? ?A"}),
    [](const auto &instance) { return std::string(instance.param.name); });

// Bytes sent to the pane as they are: "1b 5b 42" (hex), chunks apart by gap_ms.
struct RawKey {
    const char *what;
    std::vector<std::string> chunks;
    int gap_ms;
    const char *codes; // what the probe logs for them
};

void send_raw(const Tmux &pane, const RawKey &key) {
    for (size_t i = 0; i < key.chunks.size(); ++i) {
        if (i > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(key.gap_ms));
        }
        pane.tmux("send-keys -t e2e -H " + key.chunks[i]);
    }
}

// Every key sent, each followed by '.', logged as the probe logs them: so that a key
// that gives nothing is seen to give nothing, and swallows nothing after it.
void expect_probe_logs(const Tmux &pane, const std::string &log_path,
                       const std::vector<RawKey> &keys) {
    std::string expected;
    for (const RawKey &key : keys) {
        send_raw(pane, key);
        pane.tmux("send-keys -t e2e -l .");
        expected += std::string(key.codes) + (key.codes[0] != '\0' ? " " : "") + "2e ";
        ASSERT_TRUE(eventually([&] {
            std::string logged = read_file(log_path);
            for (char &c : logged) {
                c = c == '\n' ? ' ' : c;
            }
            return logged == expected;
        })) << "after "
            << key.what << ": " << read_file(log_path);
    }
}

class TermKeyForms : public TermEndToEnd, public ::testing::WithParamInterface<const char *> {};

// Both forms of every key, whatever forms the terminal description gives; Alt with a
// letter as the PC gives it; paste markers and unknown sequences dropped whole; a
// sequence whose bytes arrive apart still one key.
TEST_P(TermKeyForms, EveryFormOfEveryKeyReachesTheProgram) {
    Tmux pane;
    PaneScript options;
    options.env = std::string("LANG=C.UTF-8 TERM=") + GetParam();
    ASSERT_TRUE(
        pane.start(80, 50, script(std::string(TERM_PROBE_PATH) + " " + path("keys"), options)));
    ASSERT_TRUE(pane.shows("status"));
    const std::vector<RawKey> keys = {
        {"CSI Up", {"1b 5b 41"}, 0, "00 48"},
        {"SS3 Up", {"1b 4f 41"}, 0, "00 48"},
        {"CSI Down", {"1b 5b 42"}, 0, "00 50"},
        {"SS3 Down", {"1b 4f 42"}, 0, "00 50"},
        {"CSI Right", {"1b 5b 43"}, 0, "00 4d"},
        {"SS3 Left", {"1b 4f 44"}, 0, "00 4b"},
        {"CSI Left", {"1b 5b 44"}, 0, "00 4b"},
        {"CSI Home", {"1b 5b 48"}, 0, "00 47"},
        {"SS3 Home", {"1b 4f 48"}, 0, "00 47"},
        {"Home 1~", {"1b 5b 31 7e"}, 0, "00 47"},
        {"CSI End", {"1b 5b 46"}, 0, "00 4f"},
        {"SS3 End", {"1b 4f 46"}, 0, "00 4f"},
        {"End 4~", {"1b 5b 34 7e"}, 0, "00 4f"},
        {"SS3 F1", {"1b 4f 50"}, 0, "00 3b"},
        {"F1 11~", {"1b 5b 31 31 7e"}, 0, "00 3b"},
        {"Linux F1", {"1b 5b 5b 41"}, 0, "00 3b"},
        {"Shift-Down", {"1b 5b 31 3b 32 42"}, 0, "00 50"},
        {"keypad Enter", {"1b 4f 4d"}, 0, "0d"},
        {"keypad +", {"1b 4f 6b"}, 0, "2b"},
        {"Alt-x", {"1b 78"}, 0, "00 2d"},
        {"paste markers", {"1b 5b 32 30 30 7e 2b 1b 5b 32 30 31 7e"}, 0, "2b"},
        {"an unknown sequence", {"1b 5b 39 39 7e"}, 0, ""},
        {"Ctrl-Down", {"1b 5b 31 3b 35 42"}, 0, ""},
        {"Down, a byte at a time", {"1b", "5b", "42"}, 40, "00 50"},
        {"Down, its last byte late", {"1b 5b", "42"}, 400, "00 50"},
        {"F5, its bytes late", {"1b 5b", "31", "35", "7e"}, 300, "00 3f"},
    };
    expect_probe_logs(pane, path("keys"), keys);
    // ESC alone still ends the probe, with nothing after it.
    pane.keys("Escape");
    ASSERT_TRUE(pane.shows("probe done"));
    EXPECT_EQ(exit_status(pane), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TermKeyForms,
                         ::testing::Values("tmux-256color", "linux", "vt220"),
                         [](const auto &instance) {
                             std::string name = instance.param;
                             for (char &c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// The editor itself under the sequences that used to end it: none ends it, the arrows
// move the selection, and ESC still leaves.
TEST_F(TermEndToEnd, EscapeSequencesNeverEndTheEditor) {
    Tmux pane;
    ASSERT_TRUE(pane.start(80, 50, script(fxsim("--trace " + path("trace")))));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));
    const RawKey keys[] = {
        {"CSI Down", {"1b 5b 42"}, 0, ""},
        {"Alt-x", {"1b 78"}, 0, ""},
        {"paste markers", {"1b 5b 32 30 30 7e 1b 5b 32 30 31 7e"}, 0, ""},
        {"an unknown sequence", {"1b 5b 39 39 7e"}, 0, ""},
        {"ESC [ alone", {"1b 5b"}, 0, ""},
        {"Down, a byte at a time", {"1b", "5b", "42"}, 40, ""},
        {"Down, its last byte late", {"1b 5b", "42"}, 400, ""},
    };
    for (const RawKey &key : keys) {
        send_raw(pane, key);
    }
    EXPECT_TRUE(eventually([&] {
        const Screen screen = pane.screen();
        return bright_white(cell_at(screen, 3, 0)) && light_grey(cell_at(screen, 0, 0));
    })) << "three Downs: row 4 selected\n"
        << pane.plain();
    pane.keys("Escape");
    ASSERT_TRUE(pane.shows("FX Processor updated!"));
    EXPECT_EQ(exit_status(pane), 0);
}

// With mouse and focus reporting left on in the terminal (as a program that crashed
// leaves them), clicks and focus changes reach the editor as reports in every form the
// terminal may use; none of their bytes acts as a key, so no register and no test note
// changes: the run leaves the transfers of the keys typed after them alone.
TEST_F(TermEndToEnd, MouseAndFocusReportsChangeNothing) {
    const std::string expected = headless_leave_trace("down esc");
    ASSERT_FALSE(expected.empty());
    Tmux pane;
    PaneScript options;
    options.before = "printf '\\033[?1000h\\033[?1004h'";
    ASSERT_TRUE(pane.start(80, 50, script(fxsim("--trace " + path("trace")), options)));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume  369b"));
    const RawKey reports[] = {
        {"X10 press and release on the first value",
         {"1b 5b 4d 20 38 21", "1b 5b 4d 23 38 21"},
         50,
         ""},
        {"SGR press and release",
         {"1b 5b 3c 30 3b 32 34 3b 31 4d", "1b 5b 3c 30 3b 32 34 3b 31 6d"},
         50,
         ""},
        {"urxvt press", {"1b 5b 33 32 3b 32 34 3b 31 4d"}, 0, ""},
        {"X10 in two parts", {"1b 5b 4d", "20 38 21"}, 100, ""},
        {"focus out and in", {"1b 5b 4f", "1b 5b 49"}, 50, ""},
    };
    for (const RawKey &report : reports) {
        send_raw(pane, report);
    }
    pane.keys("Down");
    ASSERT_TRUE(eventually([&] { return bright_white(cell_at(pane.screen(), 1, 0)); }))
        << "the editor takes keys after the reports\n"
        << pane.plain();
    EXPECT_NE(pane.plain().find("3409  Chs Mod. Volume  369b    Chorus: custom\n"),
              std::string::npos)
        << pane.plain();
    pane.keys("Escape");
    ASSERT_TRUE(pane.shows("FX Processor updated!"));
    EXPECT_EQ(exit_status(pane), 0);
    const std::string trace = read_file(path("trace"));
    EXPECT_TRUE(trace == expected) << "the transfers of Down and ESC, and no others: "
                                   << std::count(trace.begin(), trace.end(), '\n') << " lines for "
                                   << std::count(expected.begin(), expected.end(), '\n');
}

// Stopped and continued (SIGSTOP, then SIGCONT, as a shell's job control does), the
// editor finds the terminal as the shell left it: in line mode, with echo, and written
// on. It puts its own modes back and sends the whole screen again, so that keys act at
// once and the screen is the editor's.
TEST_F(TermEndToEnd, StoppedAndContinuedTheEditorTakesKeysAndRedraws) {
    const std::vector<std::string> rows = headless_editor_rows();
    ASSERT_EQ(rows.size(), 50u);
    Tmux pane;
    ASSERT_TRUE(pane.start(80, 50, script(fxsim())));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume  369b"));
    const pid_t pid = program().pid;
    const std::string tty = pane.format("#{pane_tty}");
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(eventually([&] { return proc_stat(pid).state == "T"; }));
    // What the shell does while the job is stopped.
    run_command("stty -F " + shell_quoted(tty) + " sane");
    run_command("printf '\\r\\n[1]+  Stopped                 fxsim\\r\\n$ ' > " +
                shell_quoted(tty));
    ASSERT_TRUE(pane.shows("Stopped"));
    ASSERT_EQ(kill(pid, SIGCONT), 0);

    EXPECT_TRUE(eventually([&] {
        const Screen screen = pane.screen();
        for (size_t line = 0; line < rows.size(); ++line) {
            if (row_text(screen, line) != trimmed(rows[line])) {
                return false;
            }
        }
        return true;
    })) << "the whole editor screen, and nothing the shell wrote:\n"
        << pane.plain();
    pane.text("+");
    EXPECT_TRUE(pane.shows("3409  Chs Mod. Volume  369c")) << pane.plain();
    pane.keys("Escape");
    ASSERT_TRUE(pane.shows("FX Processor updated!"));
    EXPECT_EQ(exit_status(pane), 0);
}

struct StrayBytes {
    const char *name;
    const char *lang;
    std::vector<std::string> keys; // each typed apart, in hex as send-keys -H takes them
};

void PrintTo(const StrayBytes &stray, std::ostream *out) {
    *out << stray.name;
}

class TermStrayBytes : public TermEndToEnd, public ::testing::WithParamInterface<StrayBytes> {};

// Bytes that decode to no character are dropped, however many come; they never end
// the run.
TEST_P(TermStrayBytes, UndecodableKeysAreDroppedAndTheRunGoesOn) {
    const RawKey stray{GetParam().name, GetParam().keys, 200, ""};
    Tmux pane;
    PaneScript options;
    options.env = std::string("LANG=") + GetParam().lang;
    ASSERT_TRUE(
        pane.start(80, 50, script(std::string(TERM_PROBE_PATH) + " " + path("keys"), options)));
    ASSERT_TRUE(pane.shows("status"));
    expect_probe_logs(pane, path("keys"), {stray});

    Tmux editor;
    ASSERT_TRUE(editor.start(80, 50, script(fxsim(), options)));
    ASSERT_TRUE(editor.shows("3409  Chs Mod. Volume"));
    send_raw(editor, stray);
    editor.keys("Down");
    EXPECT_TRUE(eventually([&] { return bright_white(cell_at(editor.screen(), 1, 0)); }))
        << editor.plain();
    editor.keys("Escape");
    ASSERT_TRUE(editor.shows("FX Processor updated!"));
    EXPECT_EQ(exit_status(editor), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TermStrayBytes,
    ::testing::Values(StrayBytes{"EAcuteTwiceInAscii", "C", {"c3 a9", "c3 a9", "c3 a9"}},
                      StrayBytes{"StrayBytesInUtf8", "C.UTF-8", {"80", "80", "80"}},
                      StrayBytes{"InvalidBytesInUtf8", "C.UTF-8", {"ff", "fe", "c3"}}),
    [](const auto &instance) { return std::string(instance.param.name); });

struct UnusableTerminal {
    const char *name;
    const char *env;     // the environment fxsim starts with
    const char *message; // part of the one line on standard error
    int width;           // of the pane
};

void PrintTo(const UnusableTerminal &terminal, std::ostream *out) {
    *out << terminal.name;
}

class TermUnusable : public TermEndToEnd, public ::testing::WithParamInterface<UnusableTerminal> {};

// A terminal the editor cannot be shown on is refused before the chip is looked for:
// no port transfer at all, one line on standard error after the program's name, and
// exit status 6.
TEST_P(TermUnusable, RefusedBeforeAnyTransfer) {
    const UnusableTerminal &terminal = GetParam();
    std::ofstream(path("nocup.src"))
        << "nocup|a terminal that cannot place the cursor,\n\tam, cols#80, lines#24,\n"
           "\tbel=^G, cr=\\r, cud1=\\n, ind=\\n,\n";
    int compiled = 0;
    run_command("tic -o " + path("terminfo") + " " + path("nocup.src") + " 2>&1", &compiled);
    Tmux pane;
    PaneScript options;
    options.env = std::string(terminal.env) + " TERMINFO=" + path("terminfo");
    options.stderr_to_file = true;
    ASSERT_TRUE(pane.start(terminal.width, 24, script(fxsim("--trace " + path("trace")), options)));
    EXPECT_EQ(exit_status(pane), 6);
    const std::string error = read_file(path("err"));
    EXPECT_EQ(error.rfind("fxsim: ", 0), 0u) << error;
    EXPECT_NE(error.find(terminal.message), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_EQ(read_file(path("trace")), "") << "no port was touched";
    EXPECT_EQ(read_file(path("out")), "");
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TermUnusable,
    ::testing::Values(
        UnusableTerminal{"TermUnset", "-u TERM LANG=C.UTF-8", "TERM is not set", 80},
        UnusableTerminal{"TermEmpty", "TERM= LANG=C.UTF-8", "TERM is not set", 80},
        UnusableTerminal{"Dumb", "TERM=dumb", "'dumb' cannot place the cursor", 80},
        UnusableTerminal{"Unknown", "TERM=no-such-terminal", "unknown terminal type", 80},
        UnusableTerminal{"NoCursorAddressing", "TERM=nocup", "'nocup' cannot place the cursor", 80},
        UnusableTerminal{"Columns79", "LANG=C.UTF-8", "80 columns needed, it has 79", 79},
        UnusableTerminal{"Columns40", "LANG=C.UTF-8", "80 columns needed, it has 40", 40},
        UnusableTerminal{"Columns20", "LANG=C.UTF-8", "80 columns needed, it has 20", 20}),
    [](const auto &instance) { return std::string(instance.param.name); });

// Without a controlling terminal at all: refused the same way.
TEST_F(TermEndToEnd, NoTerminalAtAllIsRefusedBeforeAnyTransfer) {
    if (run_command("command -v setsid").empty()) {
        GTEST_SKIP() << "setsid is not installed";
    }
    int status = 0;
    run_command("setsid -w " + fxsim("--trace " + path("trace")) + " < /dev/null > " + path("out") +
                    " 2> " + path("err"),
                &status);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 6);
    const std::string error = read_file(path("err"));
    EXPECT_EQ(error.rfind("fxsim: no terminal", 0), 0u) << error;
    EXPECT_EQ(read_file(path("trace")), "");
    EXPECT_EQ(read_file(path("out")), "");
}

struct PlainTerminal {
    const char *name;
    const char *term;
    int signal_number; // 0: leave with ESC
    bool ptr_stuck;    // the chip stops answering in the pass-through set-up
};

void PrintTo(const PlainTerminal &terminal, std::ostream *out) {
    *out << terminal.name;
}

class TermWithoutAlternateScreen : public TermEndToEnd,
                                   public ::testing::WithParamInterface<PlainTerminal> {};

// A terminal without an alternate screen keeps what was drawn on it: the closing lines
// and what the shell writes next must still stand on lines of their own.
TEST_P(TermWithoutAlternateScreen, TheClosingLinesStandOnCleanLines) {
    const PlainTerminal &terminal = GetParam();
    Tmux pane;
    PaneScript options;
    options.env = std::string("LANG=C.UTF-8 TERM=") + terminal.term;
    options.ended_from_outside = terminal.signal_number != 0;
    ASSERT_TRUE(
        pane.start(80, 50, script(fxsim(terminal.ptr_stuck ? "--ptr-stuck" : ""), options)));
    ASSERT_TRUE(pane.shows("Pan: 128"));
    if (terminal.signal_number == 0) {
        pane.keys("Escape");
    } else {
        ASSERT_EQ(kill(program().pid, terminal.signal_number), 0);
    }
    const int status = exit_status(pane);
    // A signal's status stands; a chip that stopped answering otherwise ends 1.
    EXPECT_EQ(status, terminal.signal_number != 0 ? 128 + terminal.signal_number
                      : terminal.ptr_stuck        ? 1
                                                  : 0);
    std::istringstream lines(pane.plain());
    std::vector<std::string> shown;
    std::string line;
    while (std::getline(lines, line)) {
        if (!trimmed(line).empty()) {
            shown.push_back(trimmed(line));
        }
    }
    // A signal ends the run as ESC does, closing lines and all.
    const std::vector<std::string> expected = {
        "FX Processor updated!",
        terminal.ptr_stuck ? "The chip did not answer during the FM pass-through set-up."
                           : "Effects registers stored; FM pass-through voices set up.",
        "exit=" + std::to_string(status)};
    EXPECT_EQ(shown, expected) << pane.plain();
}

INSTANTIATE_TEST_SUITE_P(Terminals, TermWithoutAlternateScreen,
                         ::testing::Values(PlainTerminal{"Vt100Escape", "vt100", 0, false},
                                           PlainTerminal{"Vt220Escape", "vt220", 0, false},
                                           PlainTerminal{"Vt100Signal", "vt100", SIGTERM, false},
                                           PlainTerminal{"Vt220Hangup", "vt220", SIGHUP, false},
                                           PlainTerminal{"StuckChipEscape", "vt100", 0, true},
                                           PlainTerminal{"StuckChipSignal", "vt100", SIGTERM,
                                                         true}),
                         [](const auto &instance) { return std::string(instance.param.name); });

// Narrowed below 80 columns while it runs: a notice instead of rows cut short, keys
// not acted on while it shows, the editor as it was once widened again.
TEST_F(TermEndToEnd, NarrowedTerminalShowsTheNoticeAndTakesNoKeys) {
    const std::vector<std::string> rows = headless_editor_rows();
    Tmux pane;
    ASSERT_TRUE(pane.start(80, 50, script(fxsim("--trace " + path("trace")))));
    ASSERT_TRUE(pane.shows("3409  Chs Mod. Volume"));

    struct Size {
        int width, height;
        std::vector<std::string> notice; // the notice's lines
    };
    const Size sizes[] = {
        {79, 50, {"terminal too narrow: 80 columns needed"}},
        {20, 6, {"terminal too narrow:", "80 columns needed"}},
        {12, 2, {"terminal too", "narrow: 80"}},
    };
    for (const Size &size : sizes) {
        pane.tmux("resize-window -t e2e -x " + std::to_string(size.width) + " -y " +
                  std::to_string(size.height));
        EXPECT_TRUE(eventually([&] {
            const Screen screen = pane.screen();
            if (screen.size() != static_cast<size_t>(size.height)) {
                return false;
            }
            for (size_t line = 0; line < screen.size(); ++line) {
                const std::string want = line < size.notice.size() ? size.notice[line] : "";
                if (row_text(screen, line) != want) {
                    return false;
                }
            }
            return true;
        })) << size.width
            << "x" << size.height << "\n"
            << pane.plain();
        pane.keys("Down");
        pane.keys("+");
    }
    const std::string trace_while_narrow = read_file(path("trace"));
    pane.tmux("resize-window -t e2e -x 80 -y 50");
    EXPECT_TRUE(eventually([&] {
        const Screen screen = pane.screen();
        if (screen.size() != 50) {
            return false;
        }
        for (size_t line = 0; line < 50; ++line) {
            if (row_text(screen, line) != rows[line]) {
                return false;
            }
        }
        return bright_white(cell_at(screen, 0, 0));
    })) << "the editor as it was, row 1 selected, no value changed\n"
        << pane.plain();
    EXPECT_EQ(read_file(path("trace")), trace_while_narrow);
    pane.keys("Escape");
    EXPECT_TRUE(pane.shows("FX Processor updated!"));
    EXPECT_EQ(exit_status(pane), 0);
}

// Headless, a signal is held while the run is under way and taken where the script
// gives its next key: the chip written back, the trace whole, the final snapshot of the
// closing lines, exit status 128 + the signal. The trace goes to a pipe, so that the signal arrives
// with the run in the middle of the script.
TEST(FxsimHeadless, SignalIsTakenAtTheScriptsNextKey) {
    char pattern[] = "/tmp/fxedit-headless-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string keys = dir + "/keys", fifo = dir + "/trace", screen = dir + "/screen";
    {
        std::ofstream script(keys);
        for (int i = 0; i < 3000; ++i) {
            script << "down\n";
        }
    }
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(FXSIM_PATH, FXSIM_PATH, "--keys", keys.c_str(), "--trace", fifo.c_str(), "--screen",
              screen.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    // The first bytes of the trace come when the run is under way; with the pipe unread
    // the run then stops at its next write, with keys still to come.
    const int trace_fd = open(fifo.c_str(), O_RDONLY);
    std::string trace;
    char buffer[65536];
    ssize_t got = trace_fd >= 0 ? read(trace_fd, buffer, sizeof buffer) : -1;
    if (got > 0) {
        trace.append(buffer, static_cast<size_t>(got));
    }
    const bool signalled = got > 0 && kill(pid, SIGUSR1) == 0;
    while (trace_fd >= 0 && (got = read(trace_fd, buffer, sizeof buffer)) > 0) {
        trace.append(buffer, static_cast<size_t>(got));
    }
    if (trace_fd >= 0) {
        close(trace_fd);
    }
    int status = 0;
    if (!signalled) {
        kill(pid, SIGKILL);
    }
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(signalled);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGUSR1);

    // The key codes taken and then ESC give the same transfers, but for ESC's key line.
    size_t taken = 0;
    {
        std::ofstream script(dir + "/prefix");
        std::istringstream lines(trace);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("key ", 0) == 0) {
                script << "0x" << line.substr(4) << "\n";
                ++taken;
            }
        }
        script << "esc\n";
    }
    ASSERT_GT(taken, 0u);
    ASSERT_LT(taken, 6000u) << "the signal was taken before the script ended";
    run_command(std::string(FXSIM_PATH) + " --keys " + dir + "/prefix --trace " + dir +
                "/expected");
    std::string expected = read_file(dir + "/expected");
    const size_t escape = expected.find("key 1b\n");
    ASSERT_NE(escape, std::string::npos);
    expected.erase(escape, 7);
    EXPECT_EQ(trace, expected);
    EXPECT_NE(read_file(screen).find("== final rows 25 cursor 1,4\nFX Processor updated!"),
              std::string::npos);
    run_command("rm -rf " + shell_quoted(dir));
}

#ifdef FXPC_PATH
// fxpc without a key script: FXEDIT.COM in the emulated PC, on the terminal through the
// terminal device, once the program sets a video mode or waits for a key.
class FxpcTerminal : public TermEndToEnd {
  protected:
    static std::string fxpc(const std::string &program, const std::string &arguments = "") {
        return std::string(FXPC_PATH) + " " + program + (arguments.empty() ? "" : " " + arguments);
    }
    // Standard output on the terminal too, as fxpc needs it to be interactive.
    static PaneScript on_terminal() {
        PaneScript options;
        options.stdout_to_file = false;
        return options;
    }
};

// The DOS editor's own screen and keys: the same transfers as the run of the same keys
// from a script, the closing screen after the terminal is handed back, status 0.
TEST_F(FxpcTerminal, EditorTakesKeysAndEndsWithTheClosingScreen) {
    const std::string expected = headless_leave_trace("down esc");
    ASSERT_FALSE(expected.empty());
    Tmux pane;
    PaneScript options = on_terminal();
    options.record_stty = true;
    ASSERT_TRUE(
        pane.start(80, 50, script(fxpc(FXEDIT_COM_PATH, "--trace " + path("trace")), options)));
    ASSERT_TRUE(pane.shows("Pan: 128"));
    Screen screen = pane.screen();
    ASSERT_EQ(screen.size(), 50u);
    EXPECT_EQ(row_text(screen, 0).substr(0, 21), "3409  Chs Mod. Volume");
    EXPECT_EQ(row_text(screen, 49).rfind("Pan: 128", 0), 0u) << "status row on line 50";
    EXPECT_TRUE(bright_white(cell_at(screen, 0, 0))) << "row 1 label is the selected one";
    EXPECT_TRUE(light_grey(cell_at(screen, 1, 0)));
    EXPECT_EQ(pane.format("#{cursor_x},#{cursor_y}"), "23,0") << "cursor on the value";

    pane.keys("Down");
    ASSERT_TRUE(eventually([&] {
        const Screen now = pane.screen();
        return bright_white(cell_at(now, 1, 0)) && light_grey(cell_at(now, 0, 0));
    })) << "Down moves the selection to row 2\n"
        << pane.plain();
    EXPECT_EQ(pane.format("#{cursor_x},#{cursor_y}"), "23,1");

    // A shorter terminal pins the keys and the status row, as fxsim's view does.
    pane.tmux("resize-window -t e2e -x 80 -y 24");
    EXPECT_TRUE(eventually([&] {
        const Screen now = pane.screen();
        return now.size() == 24 && row_text(now, 23).rfind("Pan: 128", 0) == 0 &&
               row_text(now, 22).rfind("F1 help", 0) == 0 && bright_white(cell_at(now, 1, 0));
    })) << pane.plain();

    pane.keys("Escape");
    ASSERT_TRUE(pane.shows("FX Processor updated!"));
    EXPECT_EQ(exit_status(pane), 0);
    EXPECT_EQ(pane.format("#{alternate_on} #{keypad_cursor_flag} #{cursor_flag}"), "0 0 1");
    EXPECT_EQ(read_file(path("stty.after")), read_file(path("stty.before")));
    const std::string closing = pane.plain();
    EXPECT_EQ(closing.find("3409"), std::string::npos) << "the editor screen is gone";
    EXPECT_LT(closing.find("FX Processor updated!"),
              closing.find("Effects registers stored; FM pass-through voices set up."));
    EXPECT_LT(closing.find("FX Processor updated!"), closing.find("exit=0"));
    EXPECT_EQ(read_file(path("trace")), expected) << "keys are not traced, as in fxsim";
}

// A signal at a key wait ends the emulated PC where it stands, as with a key script: the
// transfers up to that wait, 128 + the signal, the terminal as it was found, and no
// closing screen, since the program never drew one.
TEST_F(FxpcTerminal, SignalAtAKeyWaitEndsTheRunThere) {
    const std::string expected = headless_leave_trace("");
    ASSERT_FALSE(expected.empty());
    Tmux pane;
    PaneScript options = on_terminal();
    options.ended_from_outside = true;
    options.record_stty = true;
    ASSERT_TRUE(
        pane.start(80, 50, script(fxpc(FXEDIT_COM_PATH, "--trace " + path("trace")), options)));
    ASSERT_TRUE(pane.shows("Pan: 128"));
    ASSERT_EQ(kill(program().pid, SIGTERM), 0);
    EXPECT_EQ(exit_status(pane), 128 + SIGTERM);
    EXPECT_EQ(read_file(path("trace")), expected);
    EXPECT_EQ(pane.format("#{alternate_on} #{keypad_cursor_flag} #{cursor_flag}"), "0 0 1");
    EXPECT_EQ(read_file(path("stty.after")), read_file(path("stty.before")));
    const std::string shown = pane.plain();
    EXPECT_EQ(shown.find("Pan: 128"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("FX Processor updated!"), std::string::npos) << shown;
}

struct FxpcUnusable {
    const char *name;
    const char *env;
    const char *message;
    int width;
};

void PrintTo(const FxpcUnusable &terminal, std::ostream *out) {
    *out << terminal.name;
}

class FxpcTerminalUnusable : public FxpcTerminal,
                             public ::testing::WithParamInterface<FxpcUnusable> {};

// A terminal the editor cannot be shown on is refused as fxsim refuses it, with its line
// and status 6, at the program's first mode set: the transfers before it (detection,
// the silencing, the load) are made, the editor's are not, and the card is not made.
TEST_P(FxpcTerminalUnusable, RefusedAtTheFirstModeSet) {
    const FxpcUnusable &terminal = GetParam();
    const std::string to_first_key = headless_leave_trace("");
    Tmux pane;
    PaneScript options = on_terminal();
    options.env = terminal.env;
    options.stderr_to_file = true;
    ASSERT_TRUE(pane.start(
        terminal.width, 24,
        script(fxpc(FXEDIT_COM_PATH, "--trace " + path("trace") + " --card " + path("my.card")),
               options)));
    EXPECT_EQ(exit_status(pane), 6);
    const std::string error = read_file(path("err"));
    EXPECT_EQ(error.rfind("fxpc: ", 0), 0u) << error;
    EXPECT_NE(error.find(terminal.message), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    const std::string trace = read_file(path("trace"));
    EXPECT_FALSE(trace.empty());
    EXPECT_LT(trace.size(), to_first_key.size());
    EXPECT_EQ(to_first_key.compare(0, trace.size(), trace), 0) << trace;
    EXPECT_NE(access(path("my.card").c_str(), F_OK), 0) << "the refused run made the card";
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, FxpcTerminalUnusable,
    ::testing::Values(FxpcUnusable{"Columns40", "LANG=C.UTF-8",
                                   "terminal too narrow: 80 columns needed, it has 40", 40},
                      FxpcUnusable{"Unknown", "TERM=no-such-terminal", "unknown terminal type",
                                   80}),
    [](const auto &instance) { return std::string(instance.param.name); });

struct FxpcPlainOutput {
    const char *name;
    const char *program;
    const char *arguments;
    const char *output; // what standard output carries
    int status;
};

void PrintTo(const FxpcPlainOutput &run, std::ostream *out) {
    *out << run.name;
}

class FxpcTerminalOutput : public FxpcTerminal,
                           public ::testing::WithParamInterface<FxpcPlainOutput> {};

// A program that neither sets a video mode nor waits for a key writes to standard
// output on the terminal as it does anywhere, and the screen is never taken: no control
// sequence reaches the terminal.
TEST_P(FxpcTerminalOutput, NeverTakesTheScreen) {
    const FxpcPlainOutput &run = GetParam();
    Tmux pane;
    PaneScript options = on_terminal();
    options.wait_for_go = true;
    ASSERT_TRUE(pane.start(80, 50, script(fxpc(run.program, run.arguments), options)));
    pane.tmux("pipe-pane -t e2e -o " + shell_quoted("cat >> " + path("pane.log")));
    pane.keys("Enter");
    EXPECT_EQ(exit_status(pane), run.status);
    const std::string done = "exit=" + std::to_string(run.status);
    EXPECT_TRUE(
        eventually([&] { return read_file(path("pane.log")).find(done) != std::string::npos; }));
    const std::string output = read_file(path("pane.log"));
    EXPECT_NE(output.find(run.output), std::string::npos) << output;
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << "no control sequence was sent";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FxpcTerminalOutput,
    ::testing::Values(FxpcPlainOutput{"FxsetReverb", FXSET_COM_PATH, "--args '/R 5'",
                                      "FX Processor set: Chorus: custom, Reverb: Hall 2", 0},
                      FxpcPlainOutput{"FxeditNotDetected", FXEDIT_COM_PATH, "--chip none",
                                      "ERROR: EMU8000 not detected!", 1}),
    [](const auto &instance) { return std::string(instance.param.name); });

struct FxpcRedirected {
    const char *name;
    bool stdout_to_file;
    const char *redirection; // after the command
};

void PrintTo(const FxpcRedirected &run, std::ostream *out) {
    *out << run.name;
}

class FxpcTerminalRedirected : public FxpcTerminal,
                               public ::testing::WithParamInterface<FxpcRedirected> {};

// Standard input or output redirected: the program has no terminal, runs as without one
// to its first key wait, and fxpc ends 3 with its line; the screen is never taken.
TEST_P(FxpcTerminalRedirected, RunsAsWithoutATerminal) {
    Tmux pane;
    PaneScript options;
    options.stdout_to_file = GetParam().stdout_to_file;
    options.stderr_to_file = true;
    ASSERT_TRUE(
        pane.start(80, 50, script(fxpc(FXEDIT_COM_PATH) + GetParam().redirection, options)));
    EXPECT_EQ(exit_status(pane), 3);
    EXPECT_EQ(read_file(path("err")),
              "fxpc: the program waits for a key and there is no key script (--keys)\n");
    EXPECT_EQ(pane.plain().find("3409"), std::string::npos);
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");
}

INSTANTIATE_TEST_SUITE_P(Streams, FxpcTerminalRedirected,
                         ::testing::Values(FxpcRedirected{"StandardOutput", true, ""},
                                           FxpcRedirected{"StandardInput", false, " < /dev/null"}),
                         [](const auto &instance) { return std::string(instance.param.name); });
#endif

} // namespace
