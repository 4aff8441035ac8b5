/*
 * Turns score text into timed note events in three passes. ParseScore reads each line as a header
 * statement, a voice declaration, a phrase body or a voice's notes, and BodyReader turns the note
 * text into Commands that build up per voice and per phrase. Once every line is read, Expander
 * flattens each voice's commands by unrolling repeats and splicing in phrases. Performer then
 * walks the flat list, keeping octave, length, volume and the other settings as running state, and
 * writes NoteEvents in seconds into the Voice. Every error goes through one Failure that throws a
 * ScoreError tagged with the score name, line and column.
 */
#include "tools/sounds/Score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

namespace {

// One-based line and column of the text a command or statement came from, used only for error
// messages.
struct Position {
    int Line = 0;
    int Column = 0;
};

// The layout of Args depends on Op: a note is {semitone, length}, a rest or tie is {length}, 'w'
// has four values, 'y' three, ']' one repeat count, the other lettered commands one value, and
// '[', '>' and '<' none.
struct Command {
    char Op = 0;  // 'n' note, 'r' rest, '^' tie, or the command letter
    std::vector<int> Args;
    int Dots = 0;
    std::string Name;  // the phrase of '*'
    Position Where;
};

using Commands = std::vector<Command>;

// Holds the score name so every error reads "name:line:column: what"; At never returns, so code
// after a failed check can rely on the check having passed.
class Failure {
public:
    explicit Failure(std::string name) : Name(std::move(name)) {}

    [[noreturn]] void At(Position where, const std::string& what) const
    {
        throw ScoreError(Name + ":" + std::to_string(where.Line) + ":" + std::to_string(where.Column) + ": " +
                         what);
    }

private:
    std::string Name;
};

// Semitones above c for each note letter, indexed by letter - 'a'; a and b are 9 and 11, so they
// sit above c in the same octave.
constexpr int NoteSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g

// Reads the note text of one line, from a column on, into commands.
class BodyReader {
public:
    BodyReader(const std::string& line, int lineNumber, std::size_t from, const Failure& fail)
        : Text(line), LineNumber(lineNumber), At(from), Fail(fail)
    {
    }

    // Appends to out rather than replacing it, so a voice or phrase written over several lines
    // builds up in line order.
    void ReadInto(Commands& out)
    {
        for (;;) {
            SkipSpace();
            if (At >= Text.size()) return;
            Command command;
            command.Where = Here();
            // Letters are lowered, so "C" and "c" read the same; the unknown-command error still
            // quotes the character as written.
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(Text[At++])));
            command.Op = c;
            if (c >= 'a' && c <= 'g') {
                command.Op = 'n';
                int semitone = NoteSemitones[c - 'a'];
                // Accidentals stack, so "c++" is two semitones up; "c-" gives -1, which Performer
                // turns into the b of the octave below.
                while (At < Text.size() && (Text[At] == '+' || Text[At] == '#' || Text[At] == '-'))
                    semitone += Text[At++] == '-' ? -1 : 1;
                // A length of 0 means none was written, and Performer then uses the current
                // default length.
                command.Args = {semitone, OptionalLength()};
                command.Dots = ReadDots();
            } else if (c == 'r' || c == '^') {
                command.Args = {OptionalLength()};
                command.Dots = ReadDots();
            } else if (c == 'l') {
                // 'l' also takes dots, so "l4." makes a dotted quarter the default.
                command.Args = {RequiredNumber(command, 1, 192)};
                command.Dots = ReadDots();
            } else if (c == 'o') {
                command.Args = {RequiredNumber(command, 0, 8)};
            } else if (c == 'v') {
                command.Args = {RequiredNumber(command, 0, 15)};
            } else if (c == 'q') {
                command.Args = {RequiredNumber(command, 1, 8)};
            } else if (c == '@') {
                command.Args = {RequiredNumber(command, 0, 100)};
            } else if (c == 's' || c == 'k') {
                command.Args = {RequiredNumber(command, -96, 96)};
            } else if (c == 'w') {
                command.Args = {RequiredNumber(command, 0, 10000)};
                // Three more comma-separated values follow: decay 0..10000, sustain 0..15 (the i
                // == 1 case) and release 0..10000.
                for (int i = 0; i < 3; ++i) {
                    Expect(',', "envelope needs attack,decay,sustain,release");
                    command.Args.push_back(RequiredNumber(command, 0, i == 1 ? 15 : 10000));
                }
            } else if (c == 'y') {
                command.Args = {RequiredNumber(command, 0, 1200)};
                Expect(',', "vibrato needs cents,Hz[,delay ms]");
                command.Args.push_back(RequiredNumber(command, 0, 50));
                // The delay is optional; a 0 is stored when it is left out, so Args always holds
                // three values for Performer.
                if (At < Text.size() && Text[At] == ',') {
                    ++At;
                    command.Args.push_back(RequiredNumber(command, 0, 10000));
                } else {
                    command.Args.push_back(0);
                }
            } else if (c == ']') {
                // The repeat count is optional, and a bare "]" plays its body twice.
                const std::optional<int> count = Number(1, 256, command);
                command.Args = {count.value_or(2)};
            } else if (c == '*') {
                const std::size_t begin = At;
                while (At < Text.size() && IsNameChar(Text[At])) ++At;
                command.Name = Text.substr(begin, At - begin);
                if (command.Name.empty()) Fail.At(command.Where, "'*' needs a phrase name");
            } else if (c == '|') {
                // Bar lines are dropped without making a Command, so they never reach Expander or
                // Performer.
                continue;
            } else if (c != '>' && c != '<' && c != '[') {
                Fail.At(command.Where, std::string("unknown note or command '") + Text[At - 1] + "'");
            }
            out.push_back(std::move(command));
        }
    }

    static bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

private:
    Position Here() const { return {LineNumber, static_cast<int>(At) + 1}; }

    void SkipSpace()
    {
        while (At < Text.size() && std::isspace(static_cast<unsigned char>(Text[At]))) ++At;
    }

    // Reads an optional sign and then digits. When no digit follows, it returns nullopt and leaves
    // At unmoved; otherwise it moves At past the number before the range check, which reports the
    // number's first column.
    std::optional<int> Number(int low, int high, const Command& command)
    {
        const Position where = Here();
        std::size_t end = At;
        if (end < Text.size() && (Text[end] == '-' || Text[end] == '+')) ++end;
        const std::size_t digits = end;
        while (end < Text.size() && std::isdigit(static_cast<unsigned char>(Text[end]))) ++end;
        if (end == digits) return std::nullopt;
        const int value = std::stoi(Text.substr(At, end - At));
        At = end;
        if (value < low || value > high)
            Fail.At(where, "value " + std::to_string(value) + " of '" + command.Op + "' is outside " +
                               std::to_string(low) + ".." + std::to_string(high));
        return value;
    }

    // The missing-number error is reported at the column where the number was expected.
    int RequiredNumber(const Command& command, int low, int high)
    {
        const std::optional<int> value = Number(low, high, command);
        if (!value) Fail.At(Here(), std::string("'") + command.Op + "' needs a number");
        return *value;
    }

    // Unlike Number, no sign is accepted; "c4" yields 4, and a bare "c" yields 0 for the default
    // length.
    int OptionalLength()
    {
        const Position where = Here();
        std::size_t end = At;
        while (end < Text.size() && std::isdigit(static_cast<unsigned char>(Text[end]))) ++end;
        if (end == At) return 0;
        const int value = std::stoi(Text.substr(At, end - At));
        At = end;
        if (value < 1 || value > 192) Fail.At(where, "note length " + std::to_string(value) + " is outside 1..192");
        return value;
    }

    int ReadDots()
    {
        int dots = 0;
        while (At < Text.size() && Text[At] == '.') ++At, ++dots;
        return dots;
    }

    // Consumes exactly one character with no spaces around it, and RequiredNumber does not skip
    // spaces either, so "w2,80,10,40" reads but "w2, 80,10,40" fails.
    void Expect(char c, const std::string& what)
    {
        if (At >= Text.size() || Text[At] != c) Fail.At(Here(), what);
        ++At;
    }

    const std::string& Text;
    int LineNumber;
    std::size_t At;
    const Failure& Fail;
};

// Unrolls repeats and recalls phrases into one flat run of commands.
class Expander {
public:
    Expander(const std::map<std::string, Commands>& phrases, const Failure& fail) : Phrases(phrases), Fail(fail) {}

    Commands Expand(const Commands& in)
    {
        Commands out;
        ExpandInto(in, out, 0);
        return out;
    }

private:
    // '[' records how much has been emitted; ']' copies everything emitted since then and appends
    // count - 1 more copies, so "[c d]3" becomes c d c d c d. Nested repeats close innermost
    // first, so an inner repeat is already unrolled inside the outer body. Brackets are tracked
    // per call, so they must balance within one voice's commands or within one phrase body.
    void ExpandInto(const Commands& in, Commands& out, int depth)
    {
        std::vector<std::size_t> openings;  // where each open '[' began in out
        std::vector<Position> openedAt;
        for (const Command& command : in) {
            if (command.Op == '[') {
                openings.push_back(out.size());
                openedAt.push_back(command.Where);
            } else if (command.Op == ']') {
                if (openings.empty()) Fail.At(command.Where, "']' without '['");
                const Commands body(out.begin() + static_cast<std::ptrdiff_t>(openings.back()), out.end());
                openings.pop_back();
                openedAt.pop_back();
                for (int i = 1; i < command.Args[0]; ++i) out.insert(out.end(), body.begin(), body.end());
            } else if (command.Op == '*') {
                const auto phrase = Phrases.find(command.Name);
                if (phrase == Phrases.end()) Fail.At(command.Where, "unknown phrase '" + command.Name + "'");
                // A chain of recalls more than 17 deep, which any phrase that recalls itself
                // reaches, is reported as self-recall.
                if (depth > 16) Fail.At(command.Where, "phrase '" + command.Name + "' recalls itself");
                // The phrase is spliced in place, so it plays with whatever octave, length and
                // volume the voice has at that point, and any setting it changes carries on after
                // it.
                ExpandInto(phrase->second, out, depth + 1);
            } else {
                out.push_back(command);
            }
        }
        if (!openings.empty()) Fail.At(openedAt.back(), "'[' without ']'");
    }

    const std::map<std::string, Commands>& Phrases;
    const Failure& Fail;
};

// Plays the commands of one voice through, collecting its note events (times in beats).
class Performer {
public:
    // A noise voice starts at duty 0 (hiss); other voices start at 0.5.
    Performer(Voice& voice, double secondsPerBeat) : Target(voice), SecondsPerBeat(secondsPerBeat)
    {
        Duty = voice.Wave == Waveform::Noise ? 0.0 : 0.5;
    }

    // Finish after the loop writes out the note still held at the end. Length is the clock after
    // the last note or rest, so a trailing rest counts and can pad a voice to the others' length.
    void Play(const Commands& commands, const Failure& fail)
    {
        for (const Command& command : commands) Step(command, fail);
        Finish();
        Target.Length = Time * SecondsPerBeat;
    }

private:
    // Length n lasts 4/n beats with a quarter as one beat, and 0 means the current default. Each
    // dot adds half of the previous addition: "4." is 1 + 0.5 = 1.5 beats, "4.." is 1.75, and "12"
    // is 1/3 for triplet eighths.
    double Beats(int length, int dots) const
    {
        double beats = length == 0 ? DefaultBeats : 4.0 / length;
        double extra = beats;
        for (int i = 0; i < dots; ++i) beats += (extra /= 2.0);
        return beats;
    }

    void Step(const Command& command, const Failure& fail)
    {
        const auto& a = command.Args;
        switch (command.Op) {
        case 'n': {
            Finish();
            // In octave 4, a gives 12·5 + 9 = 69, which is 440 Hz, and c gives 60, about 261.6 Hz.
            const int midi = 12 * (Octave + 1) + a[0] + Transpose;
            if (midi < 0 || midi > 127) fail.At(command.Where, "note is out of range");
            Pending = NoteEvent{};
            // Start stays in beats until Finish converts it, because ties may still lengthen the
            // note.
            Pending->Start = Time;
            Pending->Frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
            Pending->Volume = Volume / 15.0;
            Pending->Duty = Duty;
            Pending->Slide = Slide;
            Pending->VibratoCents = VibratoCents;
            Pending->VibratoHz = VibratoHz;
            Pending->VibratoDelay = VibratoDelay;
            Pending->Shape = Shape;
            PendingBeats = Beats(a[1], command.Dots);
            Time += PendingBeats;
            break;
        }
        // A tie lengthens the held note and advances the clock; it works across bar lines and note
        // lines because the note stays pending until the next note, the next rest or the end.
        case '^':
            if (!Pending) fail.At(command.Where, "'^' ties no note");
            PendingBeats += Beats(a[0], command.Dots);
            Time += Beats(a[0], command.Dots);
            break;
        // A rest closes any held note first, so a '^' after a rest has nothing to tie to.
        case 'r':
            Finish();
            Time += Beats(a[0], command.Dots);
            break;
        // "l8" stores 0.5 beats as the default length.
        case 'l': DefaultBeats = Beats(a[0], command.Dots); break;
        case 'o': Octave = a[0]; break;
        // '>' and '<' stop at octaves 0 and 8 without an error, while 'o' rejects values outside
        // that range when it is read.
        case '>': Octave = std::min(Octave + 1, 8); break;
        case '<': Octave = std::max(Octave - 1, 0); break;
        case 'v': Volume = a[0]; break;
        case 'q': Gate = a[0]; break;
        // On noise, any non-zero value selects the metallic setting; otherwise the percentage
        // becomes a fraction of the period.
        case '@': Duty = Target.Wave == Waveform::Noise ? (a[0] != 0 ? 1.0 : 0.0) : a[0] / 100.0; break;
        case 's': Slide = a[0]; break;
        case 'k': Transpose = a[0]; break;
        // Milliseconds become seconds and sustain 0..15 becomes 0..1: "w2,80,10,40" gives 0.002,
        // 0.08, about 0.667 and 0.04.
        case 'w': Shape = {a[0] / 1000.0, a[1] / 1000.0, a[2] / 15.0, a[3] / 1000.0}; break;
        case 'y':
            VibratoCents = a[0];
            VibratoHz = a[1];
            VibratoDelay = a[2] / 1000.0;
            break;
        }
    }

    // The gate is q eighths of the held length. At tempo 120 (0.5 s a beat), an eighth note with
    // q7 holds 0.5 · 7/8 = 0.4375 beats, or 0.21875 s.
    void Finish()
    {
        if (!Pending) return;
        Pending->Start *= SecondsPerBeat;
        // Gate is read when the note closes, while volume, duty and the other settings were copied
        // when it began, so a 'q' between a note and its tie still applies to that note.
        Pending->Gate = PendingBeats * Gate / 8.0 * SecondsPerBeat;
        Target.Notes.push_back(*Pending);
        Pending.reset();
    }

    Voice& Target;
    double SecondsPerBeat;
    // Time is the voice's clock in beats from its start.
    double Time = 0.0;
    double DefaultBeats = 1.0;
    int Octave = 4;
    int Volume = 12;
    int Gate = 7;
    int Transpose = 0;
    double Duty = 0.5;
    double Slide = 0.0;
    double VibratoCents = 0.0;
    double VibratoHz = 0.0;
    double VibratoDelay = 0.0;
    Envelope Shape{0.002, 0.1, 0.7, 0.04};
    std::optional<NoteEvent> Pending;
    double PendingBeats = 0.0;
};

// Only the exact lowercase names are accepted; anything else yields nullopt.
std::optional<Waveform> WaveformNamed(const std::string& name)
{
    if (name == "square") return Waveform::Square;
    if (name == "triangle") return Waveform::Triangle;
    if (name == "noise") return Waveform::Noise;
    return std::nullopt;
}

}  // namespace

// The length of the longest voice, or 0 when there are no voices.
double Score::Length() const
{
    double length = 0.0;
    for (const Voice& voice : Voices) length = std::max(length, voice.Length);
    return length;
}

Score ParseScore(const std::string& text, const std::string& name)
{
    const Failure fail(name);
    Score score;
    std::map<std::string, Commands> phrases;
    std::vector<Commands> voiceCommands;

    std::istringstream lines(text);
    std::string line;
    for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
        // ';' cuts off the rest of the line, including any note text after it.
        line = line.substr(0, line.find(';'));
        // Blank and comment-only lines are skipped but still counted, so reported line numbers
        // match the file.
        std::size_t begin = line.find_first_not_of(" \t\r");
        if (begin == std::string::npos) continue;
        std::size_t end = begin;
        while (end < line.size() && BodyReader::IsNameChar(line[end])) ++end;
        const std::string word = line.substr(begin, end - begin);
        const Position start{lineNumber, static_cast<int>(begin) + 1};
        std::istringstream rest(line.substr(end));

        // Reads the next whitespace-separated number after the word; a missing value, a non-number
        // or a value out of range fails at the statement's start.
        const auto number = [&](const char* what, double low, double high) {
            double value = 0.0;
            if (!(rest >> value) || value < low || value > high)
                fail.At(start, std::string("'") + word + "' needs " + what);
            return value;
        };
        // Headers apply to the whole score whatever line they are on, because Performer runs only
        // after every line is read; when a header repeats, the last value wins.
        if (word == "tempo") {
            score.Tempo = number("beats a minute in 20..400", 20, 400);
        } else if (word == "peak") {
            score.Peak = number("a peak in 0.05..0.9", 0.05, 0.9);
        } else if (word == "loop-tail") {
            score.LoopTail = number("seconds in 0..10", 0, 10);
        } else if (word == "voice") {
            Voice voice;
            std::string waveName;
            rest >> voice.Name >> waveName;
            const std::optional<Waveform> wave = WaveformNamed(waveName);
            if (voice.Name.empty() || !wave) fail.At(start, "'voice' needs a name and square, triangle or noise");
            voice.Wave = *wave;
            // The pan is optional and is 0 when nothing is written after the waveform.
            if (!(rest >> voice.Pan)) voice.Pan = 0.0;
            if (voice.Pan < -1.0 || voice.Pan > 1.0) fail.At(start, "pan is outside -1..1");
            // Duplicate names are refused, so a notes line always finds exactly one voice.
            for (const Voice& other : score.Voices)
                if (other.Name == voice.Name) fail.At(start, "voice '" + voice.Name + "' is declared twice");
            score.Voices.push_back(voice);
            // voiceCommands stays parallel to score.Voices, and both are indexed by the same
            // position.
            voiceCommands.emplace_back();
        } else if (word == "phrase") {
            // The phrase name must be followed directly by ':', so "phrase riff :" fails. Lines
            // that repeat a phrase name append to the same body. A phrase can be recalled on lines
            // above its definition, because expansion waits until every line is read.
            std::size_t nameBegin = line.find_first_not_of(" \t", end);
            std::size_t nameEnd = nameBegin;
            while (nameEnd < line.size() && BodyReader::IsNameChar(line[nameEnd])) ++nameEnd;
            if (nameBegin == nameEnd || nameEnd >= line.size() || line[nameEnd] != ':')
                fail.At(start, "'phrase' needs a name and ':'");
            Commands& body = phrases[line.substr(nameBegin, nameEnd - nameBegin)];
            BodyReader(line, lineNumber, nameEnd + 1, fail).ReadInto(body);
        } else if (end < line.size() && line[end] == ':') {
            const auto voice = std::find_if(score.Voices.begin(), score.Voices.end(),
                                            [&](const Voice& v) { return v.Name == word; });
            if (voice == score.Voices.end()) fail.At(start, "unknown voice '" + word + "'");
            BodyReader(line, lineNumber, end + 1, fail).ReadInto(voiceCommands[voice - score.Voices.begin()]);
        } else {
            fail.At(start, "expected tempo, peak, loop-tail, voice, phrase or a voice's notes");
        }
    }
    // Reported at 1:1 because no single line is at fault.
    if (score.Voices.empty()) fail.At({1, 1}, "the score has no voice");

    Expander expander(phrases, fail);
    for (std::size_t i = 0; i < score.Voices.size(); ++i)
        Performer(score.Voices[i], 60.0 / score.Tempo).Play(expander.Expand(voiceCommands[i]), fail);
    return score;
}
