// The parsers of texts from outside: command lines, HTTP dates, URLs,
// versions.
#include <gtest/gtest.h>

#include <ctime>

#include "upgrader/utils/command_line.h"
#include "upgrader/utils/http_date.h"
#include "upgrader/utils/url_split.h"
#include "upgrader/utils/versions.h"

using namespace upgrader;

namespace {

// The program and the parameters as "program|parameters" (the parameters
// given start stale).
QString SplitLine(QString program) {
    QString parameters = "stale";
    SplitCommandLine(program, parameters);
    return program + '|' + parameters;
}

// The parsed value as local wall-clock text, or "0" for an absent date.
QString LocalText(const QByteArray& text) {
    const TDateTime value = ParseHTTPDate(text);
    return value == 0 ? "0" : QDateTimeFromDateTime(value).toString("yyyy-MM-dd HH:mm:ss");
}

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

// One row per rule: quotes around the program or the parameters, each
// separator in its order (the extension kept).
TEST(SplitCommandLine, ProgramAndParameters) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(  "C:\Program Files\x.exe" -nohome "%1" )", R"(C:\Program Files\x.exe|-nohome %1)"},
        {R"(C:\app.exe -a "quoted arg" -b)", R"(C:\app.exe -a|quoted arg -b)"},
        {R"("unclosed program %1)", R"("unclosed program|%1)"},
        {"/usr/bin/chromium --new-window %U", "/usr/bin/chromium|--new-window %U"},
        {R"(C:\Windows\notepad.exe /p %1)", R"(C:\Windows\notepad.exe|/p %1)"},
        {R"(C:\tools\viewer.exe \\server\share)", R"(C:\tools\viewer.exe|\\server\share)"},
        {"program.exe,arg", "program.exe|arg"},
        {"firefox %u", "firefox|%u"},
        // " -" would cut the ".exe" off: the later " %" splits instead.
        {R"(C:\My Stuff -x\app.exe %1)", R"(C:\My Stuff -x\app.exe|%1)"},
        {"app.exe %1 -x", "app.exe %1|-x"},  // " -" comes before " %"
        {"plain", "plain|"},
        {"   ", "|"},
    };
    for (const auto& [line, split] : cases)
        EXPECT_EQ(SplitLine(line), split) << line;
}

// One row per rule of the reading, in local time.
TEST(ParseHTTPDate, FormsZonesYearsAndTextThatIsNoDate) {
    // Central European time, +1 h in winter, +2 h in summer (this test
    // program's zone from here on, as for the file times).
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    const std::pair<const char*, const char*> cases[] = {
        // the three forms, blanks around them and any letter case
        {"Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-06 09:49:37"},
        {"Sunday, 06-Nov-80 08:49:37 GMT", "1980-11-06 09:49:37"},
        {"Sun Nov  6 08:49:37 1994", "1994-11-06 09:49:37"},
        {"  sun, 06 nov 1994 08:49:37 gmt \r\n", "1994-11-06 09:49:37"},
        {"06 Nov 1994", "1994-11-06 01:00:00"},
        // The zone's bias at that date counts, not today's: summer time.
        {"Wed, 06 Jul 1994 08:49:37 GMT", "1994-07-06 10:49:37"},
        // two digit years
        {"Sunday, 06-Nov-79 08:49:37 GMT", "2079-11-06 09:49:37"},
        // numeric zones; unreadable ones count as universal time
        {"06 Nov 1994 08:49:37 +0200", "1994-11-06 07:49:37"},
        {"06 Nov 1994 08:49:37 -0130", "1994-11-06 11:19:37"},
        {"06 Nov 1994 08:49:37 +02xx", "1994-11-06 09:49:37"},
        {"06 Nov 1994 08:49:37 +2400", "1994-11-06 09:49:37"},
        {"06 Nov 1994 08:49:37 EST+0500", "1994-11-06 09:49:37"},
        // text that is no date gives zero
        {"   ", "0"},
        {"Xyz, 06 Nov 1994 08:49:37 GMT", "0"},
        {"Sun, 31 Feb 1994 08:49:37 GMT", "0"},
        {"Sun, 06 Nov 1994 25:49:37 GMT", "0"},
        {"Sun, 06 Nov 10000 08:49:37 GMT", "0"},
        // Parts that are no number read as their defaults: day 1, time 0.
        {"Sun, xx Nov 1994 08:49:37 GMT", "1994-11-01 09:49:37"},
        {"Sun, 06 Nov 1994 aa:bb:cc GMT", "1994-11-06 01:00:00"},
        {"Nov", "1900-11-01 01:00:00"},
    };
    for (const auto& [text, local] : cases)
        EXPECT_EQ(LocalText(text), QString::fromUtf8(local)) << text;
}

// Escapes decoded (high bytes of eight-bit text kept), scheme and ports
// defaulted, the path taken as written, the limits held for decoded parts.
TEST(SplitURL, PartsDefaultsLimitsHostAndLastElements) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"https://us%40er:p%3As%20s@example.com:8443/dir/a%20b.exe?x=1+2&y=%41#frag",
         "https|example.com|8443|us@er|p:s s|/dir/a b.exe|?x=1+2&y=A#frag"},
        {"update.example.com/update/quorvane.inf",
         "http|update.example.com|80|||/update/quorvane.inf|"},
        {"https://h/", "https|h|443|||/|"},
        {"http://h/a/../b/./c", "http|h|80|||/a/../b/./c|"},
        {"http://h/%D6%F7\xd2\xb3.exe?q=%FF", "http|h|80|||/\xd6\xf7\xd2\xb3.exe|?q=\xff"},
        {"http://" + QByteArray(257, 'h') + "/", "fails"},
        {"http://h/" + QByteArray(2048, 'p'), "fails"},
        {QByteArray("http://h/\0x", 10), "fails"},
        {"http://" + QByteArray(129, 'u') + "@h/", "fails"},
    };
    for (const auto& [url, parts] : cases)
        EXPECT_EQ(Split(url), parts) << url.left(60).constData();
    TauURLParts parts;  // the longest host and path, the limits held for the decoded parts
    EXPECT_TRUE(
        SplitURL("http://" + QByteArray(256, 'h') + "/" + QByteArray(2046, 'p') + "%41", parts));

    using Name = QByteArray (*)(const QByteArray&);
    const std::tuple<Name, QByteArray, QByteArray> names[] = {
        {URLToHostName, "http://update.example.com:81/update/quorvane.inf", "update.example.com"},
        {URLToHostName, "http://h:bad/", ""},
        {URLToFileName, "http://h/dir/file.exe?v=2", "file.exe"},  // the query is no path
        {URLToFileName, "http://h/dir/", ""},
        {URLToFileName, "http://h/dir/my%20file.exe", "my file.exe"},
        {URLToFileName, "http://h/a\\b.exe", "b.exe"},
        {PathToFileName, "http://h/dir/file.exe?v=2", "file.exe?v=2"},
        {PathToFileName, "c:file.exe", "file.exe"},
        {PathToFileName, "file.exe", "file.exe"},
    };
    for (const auto& [name, url, expected] : names)
        EXPECT_EQ(name(url), expected) << url.constData();
}

// Four numeric parts, else the unsigned bytes of the whole texts.
TEST(CompareVersions, FourNumericPartsOrElseTheBytesOfTheWholeTexts) {
    const std::tuple<const char*, const char*, int> cases[] = {
        {"2.0.0.6", "2.0.0.5", 1},    {"2.0.0.5", "2.0.0.10", -1},
        {"2.1", "2.1.0.0", 0},        {"2.0.0.5.9", "2.0.0.5", 0},  // a fifth part does not count
        {"02.0.0.5", "2.0.0.5", 0},   {"1.-5", "1.2", -1},
        {"1.-1.10", "1.-1.9", 1},     {"2.a", "2.1", 1},            // 'a' > '1'
        {"2.0.0.5b", "2.0.0.5", 1},   {"", "2.0.0.5", -1},          // an absent version is older
        {"2.0.0.\xff", "2.0.0.1", 1}, {"2.99999999999", "2.1", 1},  // out of range: text comparison
        {"2.+5", "2.5", 0},           {"2.+-5", "2.-5", -1},        // one sign at most
    };
    for (const auto& [published, running, expected] : cases)
        EXPECT_EQ(CompareVersions(published, running), expected) << published << " vs " << running;
}
