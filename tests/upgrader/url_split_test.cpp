#include <gtest/gtest.h>

#include "upgrader/utils/url_split.h"

using namespace upgrader;

TEST(SplitURL, SplitsEveryPartAndDecodesEscapes) {
    TauURLParts parts;
    ASSERT_TRUE(SplitURL(
        "https://us%40er:p%3As%20s@example.com:8443/dir/a%20b.exe?x=1+2&y=%41#frag", parts));
    EXPECT_EQ(parts.Scheme, "https");
    EXPECT_EQ(parts.HostName, "example.com");
    EXPECT_EQ(parts.Port, 8443);
    EXPECT_EQ(parts.UserName, "us@er");
    EXPECT_EQ(parts.Password, "p:s s");
    EXPECT_EQ(parts.UrlPath, "/dir/a b.exe");
    EXPECT_EQ(parts.ExtraInfo, "?x=1+2&y=A#frag");
}

TEST(SplitURL, DefaultsSchemeAndPorts) {
    TauURLParts parts;
    ASSERT_TRUE(SplitURL("update.example.com/update/quorvane.inf", parts));
    EXPECT_EQ(parts.Scheme, "http");
    EXPECT_EQ(parts.HostName, "update.example.com");
    EXPECT_EQ(parts.Port, 80);
    EXPECT_EQ(parts.UrlPath, "/update/quorvane.inf");
    EXPECT_TRUE(parts.UserName.isEmpty());
    EXPECT_TRUE(parts.ExtraInfo.isEmpty());
    ASSERT_TRUE(SplitURL("https://h/", parts));
    EXPECT_EQ(parts.Port, 443);
    ASSERT_TRUE(SplitURL("http://h/a/../b/./c", parts));
    EXPECT_EQ(parts.UrlPath, "/a/../b/./c") << "the path is taken as written";
}

TEST(SplitURL, KeepsHighBytesOfEightBitText) {
    TauURLParts parts;
    ASSERT_TRUE(SplitURL("http://h/%D6%F7\xd2\xb3.exe?q=%FF", parts));
    EXPECT_EQ(parts.UrlPath, "/\xd6\xf7\xd2\xb3.exe");
    EXPECT_EQ(parts.ExtraInfo, "?q=\xff");
}

TEST(SplitURL, FailsWithoutTouchingTheParts) {
    TauURLParts parts;
    parts.HostName = "kept";
    const QByteArray longHost = "http://" + QByteArray(257, 'h') + "/";
    const QByteArray longPath = "http://h/" + QByteArray(2048, 'p');
    for (const QByteArray& bad :
         {QByteArray("http://h:99999/"), QByteArray("http://"), longHost, longPath,
          QByteArray("http://h/\0x", 10), "http://" + QByteArray(129, 'u') + "@h/"}) {
        EXPECT_FALSE(SplitURL(bad, parts)) << bad.left(60).constData();
        EXPECT_EQ(parts.HostName, "kept");
    }
    EXPECT_TRUE(SplitURL("http://" + QByteArray(256, 'h') + "/" + QByteArray(2047, 'p'), parts))
        << "the longest accepted host and path";
    EXPECT_TRUE(SplitURL("http://h/" + QByteArray(2046, 'p') + "%41", parts))
        << "limits hold for the decoded part";
}

TEST(URLNames, HostAndLastElements) {
    EXPECT_EQ(URLToHostName("http://update.example.com:81/update/quorvane.inf"),
              "update.example.com");
    EXPECT_EQ(URLToHostName("example.com/x"), "example.com");
    EXPECT_EQ(URLToHostName("http://h:bad/"), "");

    EXPECT_EQ(URLToFileName("http://h/dir/file.exe"), "file.exe");
    EXPECT_EQ(URLToFileName("h/dir/file.exe"), "file.exe") << "http:// in front";
    EXPECT_EQ(URLToFileName("http://h/dir/file.exe?v=2"), "file.exe") << "the query is no path";
    EXPECT_EQ(URLToFileName("http://h/dir/"), "");
    EXPECT_EQ(URLToFileName("http://h/dir/my%20file.exe"), "my file.exe");
    EXPECT_EQ(URLToFileName("http://h/a\\b.exe"), "b.exe");

    EXPECT_EQ(PathToFileName("http://h/dir/file.exe?v=2"), "file.exe?v=2");
    EXPECT_EQ(PathToFileName("C:\\dir\\file.exe"), "file.exe");
    EXPECT_EQ(PathToFileName("c:file.exe"), "file.exe");
    EXPECT_EQ(PathToFileName("file.exe"), "file.exe");
    EXPECT_EQ(PathToFileName("/dir/"), "");
}
