#include "face_finder.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A reference to a pattern, or to a set, given back when it goes.
struct TDestroyPattern {
    void operator()(FcPattern* Pattern) const { FcPatternDestroy(Pattern); }
};
struct TDestroyFontSet {
    void operator()(FcFontSet* Set) const { FcFontSetDestroy(Set); }
};
using TPattern = std::unique_ptr<FcPattern, TDestroyPattern>;
using TFontSet = std::unique_ptr<FcFontSet, TDestroyFontSet>;

TPattern Referenced(FcPattern* Pattern) {
    FcPatternReference(Pattern);
    return TPattern(Pattern);
}

const FcChar8* Bytes(const char* Text) { return reinterpret_cast<const FcChar8*>(Text); }

QString Key(const TFaceWanted& Wanted) {
    return QStringList{Wanted.Family, Wanted.Twins.join('\t'), Wanted.Generic, Wanted.FixedPitch ? "fixed" : "",
                       Wanted.Characters}
        .join('\n');
}

// What finding a face gave: the answer, and the faces Qt must be given for
// it (the face, then its fallbacks), as fontconfig lists them.
struct TFindings {
    TFoundFace Face;
    std::vector<TPattern> Faces;
};

// The language fontconfig assumes (the locale's), as Qt asks for it.
QByteArray DefaultLanguage() {
    const TPattern dummy(FcPatternCreate());
    FcDefaultSubstitute(dummy.get());
    FcChar8* language = nullptr;
    if (FcPatternGetString(dummy.get(), FC_LANG, 0, &language) != FcResultMatch) return {};
    return reinterpret_cast<const char*>(language);
}

// The question Qt puts to fontconfig for a family it lacks: the families
// strong, the generic one weak, upright, in a language; with the rules applied.
TPattern Question(FcConfig* Config, const TFaceWanted& Wanted, const QByteArray& Language) {
    TPattern pattern(FcPatternCreate());
    for (const QString& family : QStringList{Wanted.Family} + Wanted.Twins)
        FcPatternAddString(pattern.get(), FC_FAMILY, Bytes(family.toUtf8().constData()));
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    if (!Language.isEmpty()) FcPatternAddString(pattern.get(), FC_LANG, Bytes(Language.constData()));
    const QByteArray generic = Wanted.Generic.toUtf8();
    if (!generic.isEmpty()) {
        FcValue value{};
        value.type = FcTypeString;
        value.u.s = Bytes(generic.constData());
        FcPatternAddWeak(pattern.get(), FC_FAMILY, value, FcTrue);
    }
    FcConfigSubstitute(Config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

bool FixedPitch(FcPattern* Face) {
    int spacing = FC_PROPORTIONAL;
    return FcPatternGetInteger(Face, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_MONO;
}

// A match comes merged with the question; the face itself is the one of the
// configuration's that is in the same file.
FcPattern* FaceOf(FcConfig* Config, FcPattern* Match) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(Match, FC_FILE, 0, &file) != FcResultMatch) return nullptr;
    FcPatternGetInteger(Match, FC_INDEX, 0, &index);
    for (const FcSetName which : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* set = FcConfigGetFonts(Config, which);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* other = nullptr;
            int other_index = 0;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &other_index);
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &other) == FcResultMatch && other_index == index &&
                std::strcmp(reinterpret_cast<const char*>(other), reinterpret_cast<const char*>(file)) == 0)
                return set->fonts[i];
        }
    }
    return nullptr;
}

// Where the configuration holds a face: its system faces first, then its
// application faces, each in order.
std::size_t Place(FcConfig* Config, FcPattern* Face) {
    std::size_t place = 0;
    for (const FcSetName which : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* set = FcConfigGetFonts(Config, which);
        for (int i = 0; set && i < set->nfont; ++i, ++place)
            if (set->fonts[i] == Face) return place;
    }
    return place;
}

// The language Qt asks fallbacks in for a character: that of its script,
// for the scripts the code pages hold; the locale's for the rest.
QByteArray FallbackLanguage(char32_t Character, const QByteArray& Default) {
    switch (QChar::script(Character)) {
        case QChar::Script_Latin: return "en";
        case QChar::Script_Greek: return "el";
        case QChar::Script_Cyrillic: return "ru";
        default: return Default;
    }
}

// Characters of `Wanted` that `Face` cannot draw are drawn from the faces
// fontconfig puts first for them, as Qt takes its fallbacks: each face, in
// that order, that draws one not drawn yet.
void AddFallbacks(FcConfig* Config, const TFaceWanted& Wanted, FcPattern* Face, const QByteArray& Default,
                  std::vector<TPattern>& Faces) {
    FcCharSet* drawn = nullptr;
    if (FcPatternGetCharSet(Face, FC_CHARSET, 0, &drawn) != FcResultMatch) return;
    std::map<QByteArray, std::vector<char32_t>> missing;  // by the language they are asked in
    for (const char32_t character : Wanted.Characters.toStdU32String())
        if (!FcCharSetHasChar(drawn, character)) missing[FallbackLanguage(character, Default)].push_back(character);
    for (auto& [language, characters] : missing) {
        const TPattern question = Question(Config, Wanted, language);
        FcResult result = FcResultNoMatch;
        const TFontSet sorted(FcFontSort(Config, question.get(), FcFalse, nullptr, &result));
        for (int i = 0; sorted && i < sorted->nfont && !characters.empty(); ++i) {
            FcCharSet* has = nullptr;
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch) continue;
            const auto before = characters.size();
            std::erase_if(characters, [has](char32_t c) { return FcCharSetHasChar(has, c); });
            if (characters.size() != before) Faces.push_back(Referenced(sorted->fonts[i]));
        }
    }
}

// Among its names (a face may have several, in several languages), as
// fontconfig compares them: blanks and case aside.
bool NamesFamily(FcPattern* Face, const QString& Family) {
    const auto bare = [](QString Name) { return Name.remove(' ').toCaseFolded(); };
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(Face, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (bare(QString::fromUtf8(reinterpret_cast<const char*>(name))) == bare(Family)) return true;
    return false;
}

void SayNoFixedPitch() {
    static std::atomic<bool> said = false;
    if (said.exchange(true)) return;
    std::fprintf(stderr, "%s: no fixed-pitch font is installed; the listing's columns will not line up\n",
                 program_invocation_short_name);
}

TFindings Find(FcConfig* Config, const TFaceWanted& Wanted) {
    const QByteArray language = DefaultLanguage();
    const TPattern question = Question(Config, Wanted, language);
    FcResult result = FcResultNoMatch;
    const TPattern match(FcFontMatch(Config, question.get(), &result));
    FcPattern* face = match ? FaceOf(Config, match.get()) : nullptr;
    if (!face) return {{Wanted.Family, true, true}, {}};
    if (Wanted.FixedPitch && !FixedPitch(face)) {
        const TFontSet sorted(FcFontSort(Config, question.get(), FcFalse, nullptr, &result));
        FcPattern* fixed = nullptr;
        for (int i = 0; sorted && i < sorted->nfont && !fixed; ++i)
            if (FixedPitch(sorted->fonts[i])) fixed = sorted->fonts[i];
        if (fixed) face = fixed;
        else SayNoFixedPitch();
    }
    TFindings findings;
    findings.Faces.push_back(Referenced(face));
    AddFallbacks(Config, Wanted, face, language, findings.Faces);
    FcChar8* family = nullptr;
    FcBool scalable = FcFalse;
    FcPatternGetString(face, FC_FAMILY, 0, &family);
    FcPatternGetBool(face, FC_SCALABLE, 0, &scalable);
    findings.Face = {family ? QString::fromUtf8(reinterpret_cast<const char*>(family)) : Wanted.Family,
                     NamesFamily(face, Wanted.Family), scalable == FcTrue};
    return findings;
}

// Every installed font and the design's own, with the user's rules: the
// configuration faces are found in.
FcConfig* ReadSystem(const QStringList& DesignFiles) {
    FcConfig* system = FcInitLoadConfigAndFonts();
    if (system)
        for (const QString& file : DesignFiles) FcConfigAppFontAddFile(system, Bytes(file.toLocal8Bit().constData()));
    return system;
}

// Quiet, a configuration that cannot be read is not refused: it reads nothing.
bool ReadAFile(FcConfig* Config) {
    FcStrList* files = FcConfigGetConfigFiles(Config);
    const bool read = files && FcStrListNext(files);
    if (files) FcStrListDone(files);
    return read;
}

// The user's rules (hinting, antialiasing, what stands in for what) without
// a font folder: all that the configuration includes is read, and then its
// folders go. Qt is shown this one. One that cannot be read is what
// fontconfig makes of it (its own folders, and the system's rules).
FcConfig* ReadShown() {
    FcConfig* shown = FcConfigCreate();
    if (shown && !(FcConfigParseAndLoad(shown, nullptr, FcFalse) && ReadAFile(shown))) {
        FcConfigDestroy(shown);
        shown = FcInitLoadConfig();
    }
    if (!shown) return nullptr;
    if (FcConfigParseAndLoadFromMemory(shown, Bytes("<fontconfig><reset-dirs/></fontconfig>"), FcTrue) &&
        FcConfigBuildFonts(shown))
        return shown;
    FcConfigDestroy(shown);
    return nullptr;
}

// The faces wanted, each found once, side by side: finding only reads the
// configuration. A thread for each face, as many as there are cores; this
// one alone where no thread can start.
std::map<QString, TFindings> FindAll(FcConfig* Config, const std::vector<TFaceWanted>& Wanted) {
    std::map<QString, const TFaceWanted*> distinct;
    for (const TFaceWanted& wanted : Wanted) distinct.emplace(Key(wanted), &wanted);
    std::vector<std::pair<QString, const TFaceWanted*>> work(distinct.begin(), distinct.end());
    std::vector<TFindings> found(work.size());
    std::atomic<std::size_t> next = 0;
    const auto find = [&] {
        for (std::size_t i = next++; i < work.size(); i = next++) found[i] = Find(Config, *work[i].second);
    };
    const std::size_t helpers = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), work.size());
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 1; i < helpers; ++i) {
            try {
                threads.emplace_back(find);
            } catch (const std::system_error&) {
                break;
            }
        }
        find();
    }
    std::map<QString, TFindings> findings;
    for (std::size_t i = 0; i < work.size(); ++i) findings.emplace(std::move(work[i].first), std::move(found[i]));
    return findings;
}

constexpr std::size_t MaxAnswersKept = 1024;

struct TFinder {
    QStringList DesignFiles;
    std::function<std::vector<TFaceWanted>()> Foresee;
    std::thread Reader;
    FcConfig* System = nullptr;
    FcConfig* Shown = nullptr;  // until Qt is pointed at it
    std::map<QString, TFindings> Foreseeing;
    bool Started = false, Finding = false;
    // Before anything draws text the faces go straight into the set Qt reads
    // its database from; once Qt may have read it, through Qt, which then
    // reads it again. Qt's own faces are all it keeps when it does.
    bool QtMayHaveRead = false, QtHasTheFirst = false;
    std::vector<QByteArray> GivenFirst;
    std::set<QByteArray> Given;
    std::map<QString, TFoundFace> Found;

    ~TFinder() {
        if (Reader.joinable()) Reader.join();
    }

    // Each configuration parses every file of the system's, and each face
    // foreseen is sought among every installed one: they are read and found
    // side by side, on threads of their own where there are any.
    void Read() {
        std::jthread shown_reader;
        try {
            shown_reader = std::jthread([this] { Shown = ReadShown(); });
        } catch (const std::system_error&) {
            Shown = ReadShown();
        }
        System = ReadSystem(DesignFiles);
        if (System) Foreseeing = FindAll(System, Foresee ? Foresee() : std::vector<TFaceWanted>{});
        if (shown_reader.joinable()) shown_reader.join();
    }

    // Qt is given the file that holds each face (all its faces, where it
    // holds several), once.
    void Give(std::vector<TPattern>& Faces) {
        for (TPattern& face : Faces) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(face.get(), FC_FILE, 0, &file) != FcResultMatch) continue;
            const QByteArray path = reinterpret_cast<const char*>(file);
            if (!Given.insert(path).second) continue;
            if (!QtMayHaveRead) {
                // fontconfig makes a configuration's application set when a
                // first file is added, an empty one when it cannot be read.
                if (!FcConfigGetFonts(nullptr, FcSetApplication))
                    FcConfigAppFontAddFile(nullptr, Bytes(":/not-a-font-file"));
                if (FcFontSetAdd(FcConfigGetFonts(nullptr, FcSetApplication), face.get())) (void)face.release();
                GivenFirst.push_back(path);
                continue;
            }
            if (!QtHasTheFirst) {
                QtHasTheFirst = true;
                for (const QByteArray& first : GivenFirst)
                    QFontDatabase::addApplicationFont(QString::fromLocal8Bit(first));
            }
            QFontDatabase::addApplicationFont(QString::fromLocal8Bit(path));
        }
    }

    TFoundFace Answer(const QString& Key, TFindings Findings) {
        Give(Findings.Faces);
        // Answers are kept for the faces a program names, not without end for
        // one that names ever new ones (the form fuzzer): they come out the same.
        if (Found.size() >= MaxAnswersKept) Found.clear();
        return Found.emplace(Key, Findings.Face).first->second;
    }
};

TFinder& Finder() {
    static TFinder finder;
    return finder;
}

}  // namespace

void BeginFindingFaces(const QStringList& DesignFiles, std::function<std::vector<TFaceWanted>()> Foresee) {
    TFinder& finder = Finder();
    if (finder.Started || finder.Reader.joinable()) return;
    finder.DesignFiles = DesignFiles;
    finder.Foresee = std::move(Foresee);
    try {
        finder.Reader = std::thread([&finder] { finder.Read(); });
    } catch (const std::system_error&) {
        // Read when it is wanted, then.
    }
}

void StartFindingFaces(const TFaceWanted& OwnFont) {
    TFinder& finder = Finder();
    if (finder.Started) return;
    finder.Started = true;
    if (finder.Reader.joinable()) finder.Reader.join();
    else finder.Read();
    if (!finder.System || !finder.Shown) {
        if (finder.Shown) FcConfigDestroy(finder.Shown);
        finder.Shown = nullptr;
        return;  // Qt reads the system's configuration itself, as it would
    }
    FcConfigSetCurrent(finder.Shown);
    FcConfigDestroy(finder.Shown);  // fontconfig holds it while it is the current one
    finder.Shown = nullptr;
    finder.Finding = true;
    // In the order the system's configuration holds them: where faces tie
    // for a question (a configuration without rules), fontconfig puts the
    // one it holds first first, and Qt then takes the same as it would have.
    std::vector<TPattern> faces;
    for (auto& [key, findings] : finder.Foreseeing) {
        for (TPattern& face : findings.Faces) faces.push_back(std::move(face));
        finder.Found.emplace(key, findings.Face);
    }
    finder.Foreseeing.clear();
    std::stable_sort(faces.begin(), faces.end(), [system = finder.System](const TPattern& a, const TPattern& b) {
        return Place(system, a.get()) < Place(system, b.get());
    });
    finder.Give(faces);
    (void)FindFace(OwnFont);
    finder.QtMayHaveRead = true;
}

TFoundFace FindFace(const TFaceWanted& Wanted) {
    TFinder& finder = Finder();
    if (!finder.Finding) return {Wanted.Family, true, true};
    const QString key = Key(Wanted);
    if (const auto found = finder.Found.find(key); found != finder.Found.end()) return found->second;
    return finder.Answer(key, Find(finder.System, Wanted));
}
