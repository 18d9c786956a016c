#include <gtest/gtest.h>

#include "upgrader/utils/url_split.h"

using namespace upgrader;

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
