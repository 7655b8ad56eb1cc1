// Reading and writing the socketcand text protocol.
#include "can/socketcand/socketcand_protocol.h"

#include <gtest/gtest.h>

namespace hvx::can::socketcand {
namespace {

using Kind = Piece::Kind;

// Feeds each read to one splitter in order and collects every piece it yields, so a test can show
// that an element cut across reads comes out whole once its end mark arrives.
std::vector<Piece> feedAll(ElementSplitter &splitter,
                           std::initializer_list<std::string_view> reads) {
  std::vector<Piece> out;
  for (std::string_view r : reads)
    splitter.feed(r, out);
  return out;
}

TEST(ElementSplitter, SeveralElementsInOneReadAndOneSplitAcrossReads) {
  ElementSplitter s(256);
  // The first read stops inside "< send 12". The splitter must keep that partial element and
  // finish it with the second read. The "\r\n" after the last end mark yields no piece, and the
  // blanks just inside the marks are trimmed away.
  const auto pieces = feedAll(s, {"< open vcan0 >< rawmode > < send 12", "3 2 a b >\r\n"});
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].kind, Kind::kElement);
  EXPECT_EQ(pieces[0].text, "open vcan0");
  EXPECT_EQ(pieces[1].text, "rawmode");
  EXPECT_EQ(pieces[2].text, "send 123 2 a b");
}

TEST(ElementSplitter, ByteByByteGivesTheSameElements) {
  ElementSplitter s(256);
  std::vector<Piece> out;
  // One character per call, so only the state the splitter keeps between calls can rebuild the
  // elements. The blanks between the two elements yield nothing.
  for (char c : std::string_view("< echo >  <send 1 0 >"))
    s.feed(std::string_view(&c, 1), out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].text, "echo");
  EXPECT_EQ(out[1].text, "send 1 0");
}

TEST(ElementSplitter, GarbageIsReportedAndTheNextElementStillRead) {
  ElementSplitter s(256);
  // The three bad reads are text ending in an end mark with no opening mark, a lone end mark, and
  // an element holding a second opening mark. They give exactly three garbage pieces, and the
  // splitter still reads "< echo >" afterwards.
  const auto pieces = feedAll(s, {"hello>", ">", "< a < b >", "< echo >"});
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].kind, Kind::kGarbage);
  EXPECT_EQ(pieces[1].kind, Kind::kGarbage);
  EXPECT_EQ(pieces[2].kind, Kind::kGarbage);
  EXPECT_EQ(pieces[3].kind, Kind::kElement);
  EXPECT_EQ(pieces[3].text, "echo");
}

TEST(ElementSplitter, OverlongElementIsReportedOnceAndSkippedToItsEnd) {
  // With a limit of 16, the element passes the limit in the first read and 200 more characters
  // follow. Still only one overlong piece appears, and reading resumes at the next element.
  ElementSplitter s(16);
  const std::string longArg(100, 'x');
  const auto pieces = feedAll(s, {"< open ", longArg, longArg, " >< echo >"});
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].kind, Kind::kOverlong);
  EXPECT_EQ(pieces[1].kind, Kind::kElement);
  EXPECT_EQ(pieces[1].text, "echo");
}

TEST(ElementSplitter, EndlessInputWithoutEndMarkStaysBounded) {
  ElementSplitter s(64);
  std::vector<Piece> out;
  // 1000 reads of 4096 characters with no end mark give a single overlong piece. Then "A>" ends
  // the skipped run and "< echo >" parses normally.
  const std::string chunk(4096, 'A');
  for (int i = 0; i < 1000; ++i)
    s.feed(chunk, out);
  ASSERT_EQ(out.size(), 1u);  // reported once, the rest is skipped
  EXPECT_EQ(out[0].kind, Kind::kOverlong);
  out.clear();
  s.feed("A>< echo >", out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].text, "echo");
}

TEST(ElementSplitter, BlanksBetweenElementsDoNotCountAgainstTheLimit) {
  ElementSplitter s(16);
  std::vector<Piece> out;
  // With a limit of 16, the 1000 blanks before the opening mark are not held as element text, or
  // the element would be reported overlong.
  s.feed(std::string(1000, ' ') + "< echo >", out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].text, "echo");
}

struct SendCase {
  const char *text;
  CanFrame frame;
};

// Builds the expected frame for sends that the parser must read as extended.
CanFrame ext(std::uint32_t id, std::initializer_list<std::uint8_t> bytes) {
  CanFrame f = makeFrame(id, bytes);
  f.extended = true;
  return f;
}

TEST(ParseCommand, SendForms) {
  CanFrame remoteExt = makeRemoteFrame(0x12345, 4);
  remoteExt.extended = true;
  // Identifiers and bytes are hex in either case, and runs of blanks act as one. An identifier
  // written with 8 digits, or one above 0x7FF, makes the frame extended. A nonzero length with no
  // bytes after it gives a remote frame of that length. A length of 0 gives an empty data frame.
  const SendCase cases[] = {
      {"send 123 2 a b", makeFrame(0x123, {0x0A, 0x0B})},
      {"send 7FF 8 ff 0 1 2 3 4 5 FE", makeFrame(0x7FF, {0xFF, 0, 1, 2, 3, 4, 5, 0xFE})},
      {"send 80 0", makeFrame(0x80, {})},
      {"send 000 0", makeFrame(0, {})},
      {"send  601   8 40 8 10 0 0 0 0 0", makeFrame(0x601, {0x40, 8, 0x10, 0, 0, 0, 0, 0})},
      {"send 00000123 1 1", ext(0x123, {1})},  // 8 digits: extended
      {"send 1FFFFFFF 0", ext(0x1FFFFFFF, {})},
      {"send 800 1 5", ext(0x800, {5})},  // too wide for 11 bits: extended
      {"send 701 1", makeRemoteFrame(0x701, 1)},
      {"send 12345 4", remoteExt},
  };
  for (const SendCase &c : cases) {
    const Command cmd = parseCommand(c.text);
    ASSERT_EQ(cmd.kind, Command::Kind::kSend) << c.text << ": " << cmd.error;
    EXPECT_EQ(cmd.frame, c.frame) << c.text;
  }
}

TEST(ParseCommand, MalformedSendIsRefused) {
  for (const char *text :
       {"send", "send 123", "send xyz 1 1", "send 123 9 1 2 3 4 5 6 7 8 9", "send 123 2 1",
        "send 123 1 1 2", "send 123 1 100", "send 123 1 g", "send 20000000 0", "send 123456789 0",
        "send -1 0", "send 123 -1", "send 123 1 +1", "send 123 10 1"}) {
    const Command cmd = parseCommand(text);
    EXPECT_EQ(cmd.kind, Command::Kind::kMalformed) << text;
    EXPECT_FALSE(cmd.error.empty()) << text;
  }
}

TEST(ParseCommand, OtherCommands) {
  EXPECT_EQ(parseCommand("open vcan0").kind, Command::Kind::kOpen);
  EXPECT_EQ(parseCommand("open vcan0").channel, "vcan0");
  EXPECT_EQ(parseCommand("open").kind, Command::Kind::kMalformed);
  EXPECT_EQ(parseCommand("open a b").kind, Command::Kind::kMalformed);
  EXPECT_EQ(parseCommand("rawmode").kind, Command::Kind::kRawMode);
  EXPECT_EQ(parseCommand("rawmode now").kind, Command::Kind::kMalformed);
  EXPECT_EQ(parseCommand("bcmmode").kind, Command::Kind::kBcmMode);
  EXPECT_EQ(parseCommand("echo").kind, Command::Kind::kEcho);
  EXPECT_EQ(parseCommand("add 1 0 123 1 1").kind, Command::Kind::kUnsupported);
  EXPECT_EQ(parseCommand("isotpmode").kind, Command::Kind::kUnsupported);
  EXPECT_EQ(parseCommand("frobnicate").kind, Command::Kind::kUnknown);
  EXPECT_EQ(parseCommand("").kind, Command::Kind::kUnknown);
  // Names match exactly, so "SEND" and the empty element are unknown. Known commands given extra
  // words are malformed.
  EXPECT_EQ(parseCommand("SEND 1 0").kind, Command::Kind::kUnknown);
}

TEST(FormatFrame, IdentifierTimeAndData) {
  // Times are microseconds, printed as seconds with six decimals: 1500000 gives 1.500000. Standard
  // identifiers take 3 hex digits (0x5 gives 005) and extended ones take 8. Bytes are two
  // uppercase digits with no separator.
  EXPECT_EQ(formatFrame(makeFrame(0x123, {0x11, 0x22, 0xAB}), 1500000),
            "< frame 123 1.500000 1122AB >");
  EXPECT_EQ(formatFrame(makeFrame(0x5, {0}), 7), "< frame 005 0.000007 00 >");
  EXPECT_EQ(formatFrame(ext(0x1ABCDEF, {0xFF}), 12345678901), "< frame 01ABCDEF 12345.678901 FF >");
  EXPECT_EQ(formatFrame(makeFrame(0x080, {}), 0), "< frame 080 0.000000  >");
  // A negative time prints as zero. A frame with no data, remote ones included, leaves two blanks
  // before ">".
  EXPECT_EQ(formatFrame(makeFrame(0x080, {}), -5), "< frame 080 0.000000  >");
  EXPECT_EQ(formatFrame(makeRemoteFrame(0x701, 1), 2000000), "< frame 701 2.000000  >");
  EXPECT_EQ(formatFrame(makeFrame(0x181, {1, 2, 3, 4, 5, 6, 7, 8}), 1),
            "< frame 181 0.000001 0102030405060708 >");
}

TEST(FormatFrame, ReadBackByTheSendParserGivesTheSameFrame) {
  // What a client would echo back: the identifier and the data of a frame.
  const CanFrame f = ext(0x18FF0001, {0xDE, 0xAD});
  const std::string text = formatFrame(f, 0);
  // The 8-digit identifier in the output is what lets the send parser restore the extended flag.
  EXPECT_EQ(text, "< frame 18FF0001 0.000000 DEAD >");
  const Command cmd = parseCommand("send 18FF0001 2 DE AD");
  EXPECT_EQ(cmd.frame, f);
}

TEST(FormatReplies, FixedTextsAndSanitisedErrors) {
  EXPECT_EQ(formatHi(), "< hi >");
  EXPECT_EQ(formatOk(), "< ok >");
  EXPECT_EQ(formatEcho(), "< echo >");
  // The "<", ">" and line break in the message are dropped, leaving "bad thing here", so the
  // message cannot end the element early.
  EXPECT_EQ(formatError("bad <thing>\n here"), "< error bad thing here >");
}

}  // namespace
}  // namespace hvx::can::socketcand
