// qvx-standin-box: a stand-in headend box on a pseudo-terminal, for tests and for trying the program without
// one.
#include "StandinBox.h"
#include "StandinController.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// One row of the table below. The value pointer does two jobs: it is the placeholder shown in the
// help text, and its presence tells the loop in main that the option takes an argument.
struct Option {
    const char *name;
    const char *help;
    const char *value; // nullptr for a switch
};

// A row makes the parser accept and describe an option but gives it no effect. The code in main
// reads it by the same name, so a renamed row has to be renamed there as well.
const Option kOptions[] = {
    {"input", "Kind of input A: SAT, DTT or ASI (default SAT).", "kind"},
    {"twin", "The box has a second input.", nullptr},
    {"input-b", "Kind of input B (default: that of input A); implies --twin.", "kind"},
    {"output", "Output kind: DVB-T, DVB-C, DVB-S or DVB-ETH (default DVB-T).", "kind"},
    {"cam", "CAM kind: FREE, CAM or CAMTWIN (default FREE).", "kind"},
    {"mode", "Working mode text (default REMULTIPLEXER).", "text"},
    {"hotel", "Hotel table mode.", nullptr},
    {"parental", "Parental control enabled.", nullptr},
    {"hw", "Hardware version text (default 5.10).", "version"},
    {"fw", "Firmware version text (default 7.20).", "version"},
    {"serial", "Serial of the box (default SB0001).", "text"},
    {"identity", "Maker identity of the VERSION reply (default HALVORN).", "text"},
    {"device-code", "Device code sent as VERSION field 11 (absent by default).", "n"},
    {"password", "Access password of the box (none by default).", "text"},
    {"unlock-code", "Code that SETRESTOREPASSWORD accepts (none by default: every code is refused).", "text"},
    {"version-fields", "Number of VERSION fields to send (4 to 12).", "n"},
    {"acquire", "GETLISTTUNER answers \"still acquiring\" this many times after start and each TUNER.", "n"},
    {"capacity", "Services an output list takes in normal mode (default 24).", "n"},
    {"services", "Services per input, 1 to 1000 (default: the built-in line-up of its kind).", "n"},
    {"routed", "Services routed to each output list at start, the first of its input (default 0).", "n"},
    {"moving", "Signal levels wander a little from one STATUS to the next (1) or stay (0, default).", "0|1"},
    {"comports", "INI file whose [ports] section gets COM<n>=<device path>.", "file"},
    {"com", "COM number for --comports (default 1).", "n"},
    {"link", "Symbolic link to create to the device path.", "path"},
    {"silent", "Read commands but answer nothing.", nullptr},
    {"error", "Answer the first command with ERROR <n> (every command with --error-always).", "n"},
    {"error-always", "With --error: answer every command with the error.", nullptr},
    {"split", "Send replies in chunks of <k> bytes.", "k"},
    {"delay", "Answer each command after <ms> milliseconds.", "ms"},
    {"lenient",
     "Also take a lone CR or LF as a line end and trim the arguments (default: CR LF and the "
     "exact \", \" separators only).",
     nullptr},
};

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("qvx-standin-box");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Stand-in headend box on a pseudo-terminal. Control lines on stdin: "
        "silent on|off, error N [always], error off, refuse WORD N|off, answer WORD TEXT|never|off, "
        "split K, garble [cut], "
        "delay MS, hangup, reopen, swap, set KEY VALUE, quit.");
    parser.addHelpOption();
    for (const Option &o : kOptions) {
        if (o.value)
            parser.addOption(QCommandLineOption(o.name, o.help, o.value));
        else
            parser.addOption(QCommandLineOption(o.name, o.help));
    }
    // Ends the program itself for --help, an unknown option or a missing argument, so the code
    // below sees a well-formed command line. Whether the values make sense is still to be checked.
    parser.process(app);

    // Declared before the controller, which keeps a bare pointer to it, so that it is destroyed
    // after the controller.
    standin::StandinBox box;
    QStringList errors;
    // An option not given leaves the box's own default alone. A refused value is noted and the run
    // goes on, so that one start can report several bad options together.
    auto set = [&](const char *option, const QString &key) {
        if (!parser.isSet(option))
            return;
        QString why;
        if (!box.setValue(key, parser.value(option), &why))
            errors << QString("--%1: %2").arg(option, why);
    };
    set("input", "input");
    if (parser.isSet("twin") || parser.isSet("input-b")) {
        QString why;
        box.setValue("inputb", parser.isSet("input-b") ? parser.value("input-b") : box.inputs[0].kind, &why);
    }
    set("output", "output");
    set("cam", "cam");
    set("mode", "mode");
    set("hw", "hw");
    set("fw", "fw");
    set("serial", "serial");
    set("identity", "identity");
    set("device-code", "devicecode");
    set("password", "password");
    set("unlock-code", "unlock");
    set("version-fields", "versionfields");
    set("acquire", "acquire");
    set("capacity", "capacity");
    set("moving", "moving");
    if (parser.isSet("hotel"))
        box.modeTable = 1;
    if (parser.isSet("parental"))
        box.modeParental = 1;
    // The list lengths last: routing at start follows the mode and the table mode.
    set("services", "services");
    set("routed", "routed");

    standin::Faults faults;
    // Returns the parsed value even when it has noted an error; the check of errors below ends the
    // program before such a value is used. With --delay=-5 the text parses, but -5 is below 0, so
    // the message asks for a number of at least 0.
    auto number = [&](const char *option, int low) {
        bool ok = false;
        const int v = parser.value(option).toInt(&ok);
        if (!ok || v < low)
            errors << QString("--%1 needs a number of at least %2").arg(option).arg(low);
        return v;
    };
    faults.silent = parser.isSet("silent");
    // --error-always does nothing by itself. --error 3 gives code 3 for the next command; adding
    // --error-always clears errorOnce, so one of the two flags is set, not both.
    if (parser.isSet("error")) {
        faults.errorCode = number("error", 0);
        faults.errorAlways = parser.isSet("error-always");
        faults.errorOnce = !faults.errorAlways;
    }
    if (parser.isSet("split"))
        faults.splitBytes = number("split", 0);
    if (parser.isSet("delay"))
        faults.delayMs = number("delay", 0);
    const int com = parser.isSet("com") ? number("com", 1) : 1;
    // The separator carries the program name, so that each message starts its own line with it.
    // Leaving here means that no pseudo-terminal is opened and no comports file or link is
    // touched.
    if (!errors.isEmpty()) {
        std::fprintf(stderr, "qvx-standin-box: %s\n", qPrintable(errors.join("\nqvx-standin-box: ")));
        return 2;
    }

    standin::StandinController controller(&box);
    controller.setFaults(faults);
    // Called for the strict case too, since it sets the box's strict flag along with the
    // controller's own, and the two have to agree.
    controller.setLenient(parser.isSet("lenient"));
    // The file and the link have to be known before start, which writes the one and creates the
    // other before it announces the device.
    if (parser.isSet("comports"))
        controller.setComPortsFile(parser.value("comports"), com);
    if (parser.isSet("link"))
        controller.setLinkPath(parser.value("link"));
    if (!controller.start())
        return 1;
    return app.exec();
}
