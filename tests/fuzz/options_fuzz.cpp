// fxsim's option parser on any command line: the input is the arguments after the
// program's name, separated by NUL bytes as the kernel hands them over. Besides what the
// sanitizers and libFuzzer's timeout catch:
//
// - A refusal's message is one line of printable text that names the offending
//   argument. The offending argument is found from the parser itself: the first one
//   from which every longer prefix of the command line is refused too (so that an
//   option whose value comes next is not blamed for lacking it). Where that argument
//   begins with plain printable bytes, or its value does after an '=' near its start,
//   the message must quote the first of them: of the argument, of its name or value
//   around '=', or of the argument after it (an option refused for its value).
// - An accepted command line leaves a chip base detection can find.
//
// A command line is one line: the option parser has no line numbers to give.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "message_check.h"
#include "shared/headless/options.h"

namespace {

const size_t MAX_ARGUMENTS = 32;
// Where after '=' a value may begin and still be expected in a shortened message.
const size_t MAX_VALUE_START = 16;

bool parses(const std::vector<std::string> &arguments, size_t count, FxsimOptions *options,
            std::string *error) {
    std::vector<char *> argv;
    std::string program = "fxsim";
    argv.push_back(program.data());
    std::vector<std::string> copies(arguments.begin(),
                                    arguments.begin() + static_cast<long>(count));
    for (std::string &argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return fxsim_parse_options(static_cast<int>(argv.size() - 1), argv.data(), options, error);
}

bool quotes(const std::string &message, const std::string &part) {
    const std::string head = quotable_head(part);
    return !head.empty() && message.find(head) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> arguments;
    std::string current;
    for (size_t i = 0; i < size && arguments.size() < MAX_ARGUMENTS; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() && arguments.size() < MAX_ARGUMENTS) {
        arguments.push_back(current);
    }

    FxsimOptions options;
    std::string error;
    if (parses(arguments, arguments.size(), &options, &error)) {
        FUZZ_CHECK(!options.chip_present || options.base == 0x620 || options.base == 0x640 ||
                       options.base == 0x660 || options.base == 0x680,
                   std::to_string(options.base));
        return 0;
    }
    FUZZ_CHECK(!error.empty(), error);
    FUZZ_CHECK(message_is_printable(error), error);

    size_t offending = arguments.size();
    while (offending > 0) {
        FxsimOptions prefix_options;
        std::string prefix_error;
        if (parses(arguments, offending - 1, &prefix_options, &prefix_error)) {
            break;
        }
        --offending;
    }
    // Arguments count from 1 here: the prefix of `offending` arguments is the shortest
    // refused one from which on every longer prefix is refused too.
    FUZZ_CHECK(offending > 0, error);
    const std::string &argument = arguments[offending - 1];
    std::vector<std::string> parts = {argument};
    const size_t equals = argument.find('=');
    if (equals != std::string::npos) {
        parts.push_back(argument.substr(0, equals));
        parts.push_back(argument.substr(equals + 1));
    }
    bool quoted = false;
    for (const std::string &part : parts) {
        quoted = quoted || quotes(error, part);
    }
    // A value far into a long argument may fall in the part a message shortens away.
    const bool quotable = !quotable_head(argument).empty() ||
                          (equals != std::string::npos && equals < MAX_VALUE_START &&
                           !quotable_head(argument.substr(equals + 1)).empty());
    // An option refused for the value after it may be named by that value alone.
    quoted = quoted || (offending < arguments.size() && quotes(error, arguments[offending]));
    FUZZ_CHECK(!quotable || quoted, error);
    return 0;
}
