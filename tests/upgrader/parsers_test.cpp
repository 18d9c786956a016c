// The parsers of texts from outside: command lines, HTTP dates, URLs,
// versions.
#include <gtest/gtest.h>

#include "tests/upgrader/local_time_zone.h"
#include "upgrader/utils/command_line.h"
#include "upgrader/utils/http_date.h"
#include "upgrader/utils/url_split.h"
#include "upgrader/utils/versions.h"

using namespace upgrader;
using upgrader_tests::kCentralEurope;
using upgrader_tests::LocalTimeZone;

namespace {

struct Split {
    QString program;
    QString parameters;
};

Split SplitOf(const QString& commandLine) {
    Split result{commandLine, QStringLiteral("stale")};
    SplitCommandLine(result.program, result.parameters);
    return result;
}

struct Case {
    const char* line;
    const char* program;
    const char* parameters;
};

}  // namespace

// Quoted programs and parameters, the separators in their order (the
// extension kept), and rundll registrations that keep the library entry.
TEST(SplitCommandLine, ProgramAndParameters) {
    const Case cases[] = {
        {R"("C:\Program Files\Internet Explorer\iexplore.exe" "%1")",
         R"(C:\Program Files\Internet Explorer\iexplore.exe)", "%1"},
        {R"(  "C:\Program Files\x.exe" -nohome "%1" )", R"(C:\Program Files\x.exe)", "-nohome %1"},
        {R"("/opt/My Browser/browser" %u)", "/opt/My Browser/browser", "%u"},
        {R"(C:\x.exe "%1")", R"(C:\x.exe)", "%1"},
        {R"(C:\app.exe -a "quoted arg" -b)", R"(C:\app.exe -a)", "quoted arg -b"},
        {R"("unclosed program %1)", R"("unclosed program)", "%1"},
        {"firefox %u", "firefox", "%u"},
        {"/usr/bin/firefox-esr %u", "/usr/bin/firefox-esr", "%u"},
        {"/usr/lib/chromium/chromium --new-window %U", "/usr/lib/chromium/chromium",
         "--new-window %U"},
        {R"(C:\Windows\notepad.exe /p %1)", R"(C:\Windows\notepad.exe)", "/p %1"},
        {R"(C:\tools\viewer.exe \\server\share)", R"(C:\tools\viewer.exe)", R"(\\server\share)"},
        {"program.exe,arg", "program.exe", "arg"},
        // " -" would cut the ".exe" off: the later " %" splits instead.
        {R"(C:\My Stuff -x\app.exe %1)", R"(C:\My Stuff -x\app.exe)", "%1"},
        // " -" comes before " %" in the list.
        {"app.exe %1 -x", "app.exe %1", "-x"},
        {"plain", "plain", ""},
        {"   ", "", ""},
        {"", "", ""},
        {R"(rundll32.exe C:\WINDOWS\system32\shimgvw.dll,ImageView_Fullscreen %1)",
         R"(rundll32.exe C:\WINDOWS\system32\shimgvw.dll,ImageView_Fullscreen)", "%1"},
        {R"(C:\WINDOWS\RUNDLL32.EXE C:\WINDOWS\lib.dll,Open)",
         R"(C:\WINDOWS\RUNDLL32.EXE C:\WINDOWS\lib.dll,Open)", ""},
        // Without RUNDLL the comma splits as usual.
        {R"(C:\WINDOWS\other.exe C:\WINDOWS\lib.dll,Open %1)",
         R"(C:\WINDOWS\other.exe C:\WINDOWS\lib.dll)", "Open %1"},
    };
    for (const Case& c : cases) {
        const Split split = SplitOf(QString::fromUtf8(c.line));
        EXPECT_EQ(split.program, QString::fromUtf8(c.program)) << c.line;
        EXPECT_EQ(split.parameters, QString::fromUtf8(c.parameters)) << c.line;
    }
}

namespace {

// The parsed value as local wall-clock text, or "0" for an absent date.
QString LocalText(const QByteArray& text) {
    const TDateTime value = ParseHTTPDate(text);
    if (value == 0)
        return QStringLiteral("0");
    return QDateTimeFromDateTime(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

TEST(ParseHTTPDate, FormsZonesYearsAndTextThatIsNoDate) {
    LocalTimeZone zone(kCentralEurope);
    const std::pair<const char*, const char*> cases[] = {
        // the three forms in local time
        {"Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-06 09:49:37"},
        {"Sunday, 06-Nov-94 08:49:37 GMT", "1994-11-06 09:49:37"},
        {"Sun Nov  6 08:49:37 1994", "1994-11-06 09:49:37"},
        {"  Sun, 06 Nov 1994 08:49:37 GMT \r\n", "1994-11-06 09:49:37"},
        {"06 Nov 1994 08:49:37 GMT", "1994-11-06 09:49:37"},
        {"Nov 06 1994 08:49:37", "1994-11-06 09:49:37"},
        {"sun, 06 nov 1994 08:49:37 gmt", "1994-11-06 09:49:37"},
        {"06-Nov-1994", "1994-11-06 01:00:00"},
        {"06 Nov 1994", "1994-11-06 01:00:00"},
        // The zone's bias at that date counts, not today's: summer time.
        {"Wed, 06 Jul 1994 08:49:37 GMT", "1994-07-06 10:49:37"},
        // weekday prefixes
        {"Mon, 07 Nov 1994 08:49:37 GMT", "1994-11-07 09:49:37"},
        {"Monday,    07-Nov-94 08:49:37 GMT", "1994-11-07 09:49:37"},
        {"THURSDAY, 10 Nov 1994 08:49:37 GMT", "1994-11-10 09:49:37"},
        // The weekday is not checked against the date.
        {"Fri, 06 Nov 1994 08:49:37 GMT", "1994-11-06 09:49:37"},
        // "Sunny" starts like a weekday: its word is dropped like one.
        {"Sunny 06 Nov 1994 08:49:37 GMT", "1994-11-06 09:49:37"},
        // Not a weekday: the first field must be a day or a month.
        {"Xyz, 06 Nov 1994 08:49:37 GMT", "0"},
        // two digit years
        {"Sunday, 06-Nov-79 08:49:37 GMT", "2079-11-06 09:49:37"},
        {"Sunday, 06-Nov-80 08:49:37 GMT", "1980-11-06 09:49:37"},
        {"Sunday, 06-Nov-99 08:49:37 GMT", "1999-11-06 09:49:37"},
        {"Sunday, 06-Nov-00 08:49:37 GMT", "2000-11-06 09:49:37"},
        {"Sun Nov  6 08:49:37 94", "1994-11-06 09:49:37"},
        {"Sun, 06 Nov 1900 08:49:37 GMT", "1900-11-06 09:49:37"},
        // numeric zones
        {"06 Nov 1994 08:49:37 +0200", "1994-11-06 07:49:37"},
        {"06 Nov 1994 08:49:37 -0130", "1994-11-06 11:19:37"},
        {"06 Nov 1994 08:49:37   +0100", "1994-11-06 08:49:37"},
        {"06 Nov 1994 00:10:00 +0100", "1994-11-06 00:10:00"},
        {"01 Jan 1995 00:30:00 +0200", "1994-12-31 23:30:00"},
        // Shorter rests and unreadable offsets count as universal time.
        {"06 Nov 1994 08:49:37 UTC", "1994-11-06 09:49:37"},
        {"06 Nov 1994 08:49:37 +02", "1994-11-06 09:49:37"},
        {"06 Nov 1994 08:49:37 +02xx", "1994-11-06 09:49:37"},
        {"06 Nov 1994 08:49:37 +2500", "1994-11-06 09:49:37"},
        {"06 Nov 1994 08:49:37 EST+0500", "1994-11-06 09:49:37"},
        // text that is no date gives zero
        {"", "0"},
        {"   ", "0"},
        {"garbage", "0"},
        {"Sun, 31 Feb 1994 08:49:37 GMT", "0"},
        {"Sun, 06 Foo 1994 08:49:37 GMT", "0"},
        {"Sun, 06 Nov 1994 25:49:37 GMT", "0"},
        {"Sun, 06 Nov 1994 08:60:37 GMT", "0"},
        {"Sun, 06 Nov 1994 08:49:-1 GMT", "0"},
        {"Sun, 06 Nov 10000 08:49:37 GMT", "0"},
        {"Sun, 06 Nov -5 08:49:37 GMT", "0"},
        {"Sun, 00 Nov 1994 08:49:37 GMT", "0"},
        // Parts that are no number read as their defaults: day 1, time 0.
        {"Sun, xx Nov 1994 08:49:37 GMT", "1994-11-01 09:49:37"},
        {"Sun, 06 Nov 1994 aa:bb:cc GMT", "1994-11-06 01:00:00"},
        {"Nov", "1900-11-01 01:00:00"},
    };
    for (const auto& [text, local] : cases)
        EXPECT_EQ(LocalText(text), QString::fromUtf8(local)) << text;
    EXPECT_EQ(QDateTimeFromDateTime(ParseHTTPDate("Sun, 06 Nov 100 08:49:37 GMT")).date().year(),
              100)
        << "three-digit years are taken as written";
}

namespace {

// The parts as "scheme|host|port|user|password|path|extra", or "fails" (the
// parts then untouched).
QByteArray Split(const QByteArray& url) {
    TauURLParts parts;
    parts.HostName = "kept";
    if (!SplitURL(url, parts))
        return parts.HostName == "kept" ? "fails" : "fails, parts changed";
    return parts.Scheme + '|' + parts.HostName + '|' + QByteArray::number(parts.Port) + '|' +
           parts.UserName + '|' + parts.Password + '|' + parts.UrlPath + '|' + parts.ExtraInfo;
}

}  // namespace

// Escapes decoded (high bytes of eight-bit text kept), scheme and ports
// defaulted, the path taken as written, the limits held for decoded parts.
TEST(SplitURL, PartsDefaultsAndLimits) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"https://us%40er:p%3As%20s@example.com:8443/dir/a%20b.exe?x=1+2&y=%41#frag",
         "https|example.com|8443|us@er|p:s s|/dir/a b.exe|?x=1+2&y=A#frag"},
        {"update.example.com/update/quorvane.inf",
         "http|update.example.com|80|||/update/quorvane.inf|"},
        {"https://h/", "https|h|443|||/|"},
        {"http://h/a/../b/./c", "http|h|80|||/a/../b/./c|"},
        {"http://h/%D6%F7\xd2\xb3.exe?q=%FF", "http|h|80|||/\xd6\xf7\xd2\xb3.exe|?q=\xff"},
        {"http://h:99999/", "fails"},
        {"http://", "fails"},
        {"http://" + QByteArray(257, 'h') + "/", "fails"},
        {"http://h/" + QByteArray(2048, 'p'), "fails"},
        {QByteArray("http://h/\0x", 10), "fails"},
        {"http://" + QByteArray(129, 'u') + "@h/", "fails"},
    };
    for (const auto& [url, parts] : cases)
        EXPECT_EQ(Split(url), parts) << url.left(60).constData();
    TauURLParts parts;
    EXPECT_TRUE(SplitURL("http://" + QByteArray(256, 'h') + "/" + QByteArray(2047, 'p'), parts))
        << "the longest accepted host and path";
    EXPECT_TRUE(SplitURL("http://h/" + QByteArray(2046, 'p') + "%41", parts))
        << "limits hold for the decoded part";
}

TEST(URLNames, HostAndLastElements) {
    using Name = QByteArray (*)(const QByteArray&);
    const std::tuple<Name, QByteArray, QByteArray> cases[] = {
        {URLToHostName, "http://update.example.com:81/update/quorvane.inf", "update.example.com"},
        {URLToHostName, "example.com/x", "example.com"},
        {URLToHostName, "http://h:bad/", ""},
        {URLToFileName, "http://h/dir/file.exe", "file.exe"},
        {URLToFileName, "h/dir/file.exe", "file.exe"},
        {URLToFileName, "http://h/dir/file.exe?v=2", "file.exe"},  // the query is no path
        {URLToFileName, "http://h/dir/", ""},
        {URLToFileName, "http://h/dir/my%20file.exe", "my file.exe"},
        {URLToFileName, "http://h/a\\b.exe", "b.exe"},
        {PathToFileName, "http://h/dir/file.exe?v=2", "file.exe?v=2"},
        {PathToFileName, "C:\\dir\\file.exe", "file.exe"},
        {PathToFileName, "c:file.exe", "file.exe"},
        {PathToFileName, "file.exe", "file.exe"},
        {PathToFileName, "/dir/", ""},
    };
    for (const auto& [name, url, expected] : cases)
        EXPECT_EQ(name(url), expected) << url.constData();
}

TEST(CompareVersions, FourNumericPartsOrElseTheBytesOfTheWholeTexts) {
    using Case = std::tuple<const char*, const char*, int>;
    const Case byNumber[] = {
        {"2.0.0.6", "2.0.0.5", 1},   {"2.0.0.5", "2.0.0.5", 0},   {"2.0.0.5", "2.0.0.10", -1},
        {"2.0.0.10", "2.0.0.5", 1},  {"2.1", "2.1.0.0", 0},       {"2.1", "2.0.0.5", 1},
        {"2.0.0.5.9", "2.0.0.5", 0}, {"2.0.0.5", "2.0.0.5.1", 0}, {"3", "2.9.9.9", 1},
        {"02.0.0.5", "2.0.0.5", 0},  {"1.-5", "1.2", -1},         {"1.2", "1.-5", 1},
        {"10.0", "9.0", 1},          {"+2.0", "2.0", 0},          {"1.-1.10", "1.-1.9", 1},
        {"1.-1", "1.2", -1},         {"1.-1", "1.-1", 0},
    };
    for (const auto& [published, running, expected] : byNumber)
        EXPECT_EQ(CompareVersions(published, running), expected) << published << " vs " << running;
    const Case byBytes[] = {
        {"2.a", "2.1", 1},             // 'a' > '1'
        {"2.1", "2.a", -1},            //
        {"2.0.0.5b", "2.0.0.5", 1},    // the longer text is greater
        {"", "2.0.0.5", -1},           // an absent version is older
        {"", "", 0},                   //
        {"2..0", "2.1", -1},           // an empty part is no number
        {"3.x", "2.1", 1},             // decided by the first part before "x" is met
        {"2.0.0.\xff", "2.0.0.1", 1},  // bytes compare unsigned
        {"2.99999999999", "2.1", 1},   // out of range: text comparison, '9' > '1'
    };
    for (const auto& [published, running, expected] : byBytes)
        EXPECT_EQ(CompareVersions(published, running), expected) << published << " vs " << running;
}
