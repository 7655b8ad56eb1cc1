// End to end: a network commissioned through the operations on the real
// master library and the software board's default network (board 5: nodes
// 1 digital, 2 analogue, 3 mixed; board 2: node 5 mixed), saved, taken off
// line, loaded again and saved again; then the saved file replayed by
// hvx_replay in a fresh process, whose slaves start from their defaults.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "HALVEX.h"
#include "commissioning/board_operations.h"
#include "commissioning/commissioning.h"
#include "commissioning/mapping_operations.h"
#include "commissioning/node_operations.h"
#include "commissioning/pdo_message_operations.h"
#include "commissioning/pdo_operations.h"
#include "commissioning/pdo_parameter_operations.h"
#include "commissioning/sdo_operations.h"
#include "commissioning/settings_file_operations.h"
#include "dialogs/dialogs.h"

using namespace hvx;

namespace {

// Every box a message; questions answered No.
class RecordingDialogs : public Dialogs {
 public:
  RecordingDialogs() { previous_ = setDialogs(this); }
  ~RecordingDialogs() override { setDialogs(previous_); }
  void message(const QString &text, const QString &, MessageIcon, QWidget *) override {
    shown << text;
  }
  bool askYesNo(const QString &, const QString &, QWidget *) override { return false; }
  QString openFileName(QWidget *, const QString &) override { return {}; }
  QString saveFileName(QWidget *, const QString &) override { return {}; }
  void applicationError(const QString &text) override { shown << text; }
  QStringList texts() const { return shown; }

 private:
  QStringList shown;
  Dialogs *previous_ = nullptr;
};

QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What hvx_replay printed and its exit status (-1 when it did not finish).
struct Replayed {
  int exitCode = -1;
  QString out;
  QString err;
};

// QProcess arguments are text, so a file name that is not valid text
// reaches the program through a shell, as octal escapes that printf turns
// back into the name's bytes.
Replayed runReplay(const QByteArray &fileSystemName) {
  QByteArray escaped;
  for (const char ch : fileSystemName)
    escaped += "\\0" + QByteArray::number(static_cast<unsigned char>(ch), 8);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HVX_REPLAY"),
             QCoreApplication::applicationDirPath() + QStringLiteral("/hvx_replay"));
  env.insert(QStringLiteral("HVX_REPLAY_FILE"), QString::fromLatin1(escaped));
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec \"$HVX_REPLAY\" \"$(printf '%b' \"$HVX_REPLAY_FILE\")\"")});
  Replayed result;
  if (!process.waitForFinished(120000)) return result;
  result.exitCode = process.exitCode();
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

// Writes the text of `file` with `from` replaced by `to` to `path`.
bool writeChanged(const QString &file, const QByteArray &from, const QByteArray &to,
                  const QString &path) {
  QByteArray text = readAll(file);
  text.replace(from, to);
  QFile out(path);
  return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

// The slave's value of an object by SDO (expedited answers: bytes 4..7).
std::optional<std::uint32_t> slaveValue(int board, int node, std::uint16_t index,
                                        std::uint8_t sub) {
  std::uint8_t reply[HALVEX_MAX_REPLY] = {};
  std::uint16_t length = 0;
  if (HALVEX_SDOReadData(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(node), index,
                         sub, &length, reply) != 0 ||
      length < 8 || reply[0] == 0x80)
    return std::nullopt;
  std::uint32_t value = 0;
  std::memcpy(&value, reply + 4, 4);
  return value;
}

// The slave's transmit PDO communication object holding cobId (0x1800 + i).
std::optional<std::uint16_t> txCommObject(int board, int node, std::uint16_t cobId) {
  for (std::uint16_t index = 0x1800; index < 0x1808; ++index) {
    const auto value = slaveValue(board, node, index, 1);
    if (value && (*value & 0x7FF) == cobId && !(*value & 0x80000000u)) return index;
  }
  return std::nullopt;
}

TEST(SettingsFileOnTheSoftwareBoard, SaveLoadSaveIsIdenticalAndReplaysInAFreshProcess) {
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString first = dir.filePath(QStringLiteral("net.hvx"));
  const QString second = dir.filePath(QStringLiteral("again.hvx"));

  auto table = std::make_unique<NetworkTable>();
  Selection selection;
  {
    Commissioning c(*table, selection);
    c.start();
    ASSERT_TRUE(BoardOperations(c).activate(5, 7)) << dialogs.texts().join('\n').toStdString();
    ASSERT_TRUE(BoardOperations(c).activate(2, 7));
    for (auto [board, node] : {std::pair{5, 1}, {5, 3}, {2, 5}})
      ASSERT_TRUE(NodeOperations(c).add(board, node)) << board << "/" << node;
    ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();

    SdoOperations sdo(c);
    EXPECT_GE(sdo.addRequest(5, 1, QStringLiteral("R  1008  00  00 - XX :name")), 0);
    EXPECT_GE(sdo.addRequest(5, 1, QStringLiteral("W 1017  00  02 - E8 03 :heartbeat")), 0);
    EXPECT_GE(sdo.addRequest(2, 5, QStringLiteral("R  1018  01  00 - XX :vendor")), 0);

    // A new transmit PDO with two inputs, type 1 and an event timer.
    const std::optional<int> slot = PdoOperations(c).create(5, 1, PdoDirection::Tx, 0x190);
    ASSERT_TRUE(slot) << dialogs.texts().join('\n').toStdString();
    MappingOperations mapping(c);
    ASSERT_TRUE(mapping.add(5, 1, PdoDirection::Tx, *slot, IoObject::DigitalInput, 1));
    ASSERT_TRUE(mapping.add(5, 1, PdoDirection::Tx, *slot, IoObject::DigitalInput, 2));
    PdoParameterOperations parameters(c);
    EXPECT_TRUE(parameters.setTxType(5, 1, PdoDirection::Tx, 0x190, 1).done);
    EXPECT_TRUE(
        parameters.setEventTimer(5, 3, PdoDirection::Tx, table->node(5, 3).TxPdo[0].CobId, 250)
            .done);
    // A receive PDO re-mapped, another removed, prepared messages.
    const NodeRecord &mixed = table->node(2, 5);
    ASSERT_GE(mixed.RxPdoCount, 1);
    EXPECT_TRUE(mapping.change(2, 5, PdoDirection::Rx, 0, 0, IoObject::DigitalOutput, 1));
    const int lastRx = mixed.RxPdoCount - 1;
    if (lastRx > 0) {
      EXPECT_TRUE(PdoOperations(c).remove(2, 5, PdoDirection::Rx, lastRx));
    }
    PdoMessageOperations messages(c);
    EXPECT_TRUE(messages.appendMessageLine(2, 5, 0, QStringLiteral("205 - 1 - 0F   :on")));
    EXPECT_TRUE(messages.appendMessageLine(2, 5, 0, QStringLiteral("205 - 1 - 00   :off")));
    ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();

    SettingsFileOperations files(c);
    ASSERT_TRUE(files.save(first));
    ASSERT_TRUE(BoardOperations(c).close(5));
    ASSERT_TRUE(BoardOperations(c).close(2));

    SettingsReplay replay(c);
    const SettingsLoadResult loaded = files.load(first, &replay);
    EXPECT_EQ(loaded.outcome, SettingsLoadResult::Outcome::Complete);
    EXPECT_EQ(replay.failures(), 0) << dialogs.texts().join('\n').toStdString();
    ASSERT_TRUE(files.save(second));
    EXPECT_EQ(readAll(second).toStdString(), readAll(first).toStdString());

    // The slaves hold what the file says.
    const auto comm = txCommObject(5, 1, 0x190);
    ASSERT_TRUE(comm);
    EXPECT_EQ(slaveValue(5, 1, *comm, 2), 1u);                                      // type
    EXPECT_EQ(slaveValue(5, 1, static_cast<std::uint16_t>(*comm + 0x200), 0), 2u);  // entries
    EXPECT_EQ(slaveValue(5, 1, static_cast<std::uint16_t>(*comm + 0x200), 2), 0x60000208u);
    ASSERT_TRUE(BoardOperations(c).close(5));
    ASSERT_TRUE(BoardOperations(c).close(2));
  }

  // A fresh process on a fresh network: every operation reported, exit 0;
  // a node that does not answer makes it fail with that line.
  const Replayed replayed = runReplay(QFile::encodeName(first));
  const QString &out = replayed.out;
  EXPECT_EQ(replayed.exitCode, 0) << out.toStdString() << replayed.err.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("ok   board 05 node 001: new transmit PDO 0x190")))
      << out.toStdString();
  for (const char *step : {"ok   board 05 node 001: PDO 0x190 maps DI 01",
                           "ok   board 05 node 001: PDO 0x190 maps DI 02",
                           "ok   board 05 node 001: PDO 0x190 transmission type 01",
                           "kept board 02 node 005: SDO request \"R  1018  01  00 - XX :vendor\"",
                           "kept board 02 node 005: PDO 0x205 message \"205 - 1 - 00   :off\""})
    EXPECT_TRUE(out.contains(QString::fromUtf8(step))) << step << "\n" << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("FAIL")));
  EXPECT_TRUE(out.contains(QRegularExpression(
      QStringLiteral("net.hvx: complete at line \\d+; \\d+ operation\\(s\\) done, 0 failed\n$"))))
      << out.toStdString();

  const QString brokenPath = dir.filePath(QStringLiteral("broken.hvx"));
  ASSERT_TRUE(writeChanged(first, " [Node: 005,", " [Node: 009,", brokenPath));
  const Replayed broken = runReplay(QFile::encodeName(brokenPath));
  EXPECT_EQ(broken.exitCode, 1) << broken.out.toStdString();
  EXPECT_TRUE(broken.out.contains(
      QRegularExpression(QStringLiteral("line \\d+: FAIL add board 02 node 009"))))
      << broken.out.toStdString();

  // A board the network does not have: its section is passed over, and the
  // replay says so and fails.
  const QString absentPath = dir.filePath(QStringLiteral("absent.hvx"));
  ASSERT_TRUE(writeChanged(first, "[Board: 02 ", "[Board: 07 ", absentPath));
  const Replayed absent = runReplay(QFile::encodeName(absentPath));
  EXPECT_EQ(absent.exitCode, 1) << absent.out.toStdString();
  EXPECT_TRUE(absent.out.contains(QRegularExpression(
      QStringLiteral("line \\d+: FAIL board 07 is not present: its section is passed over"))))
      << absent.out.toStdString();
  EXPECT_FALSE(absent.out.contains(QStringLiteral("board 07 node")));
  EXPECT_TRUE(
      absent.out.contains(QStringLiteral("ok   board 05 node 001: new transmit PDO 0x190")));

  // A board number that no board can have, a negative count, and a file
  // whose name is not valid text (the bytes as the file system holds them).
  struct Case {
    const char *name;
    QByteArray from, to;
    const char *expected;  // a line of the output (a regular expression)
  };
  const Case cases[] = {
      {"board 99", "[Board: 02 ", "[Board: 99 ",
       "line \\d+: FAIL board 99 is not a board number \\(0 to 15\\): its section is passed over"},
      {"board -1", "[Board: 02 ", "[Board: -1 ", "line \\d+: FAIL board -1 is not a board number"},
      {"negative count", "[RxPDO: 01]", "[RxPDO: -1]",
       "bad.hvx: '-1' is not a valid count: a count is 0 or more at line (\\d+); \\d+ "
       "operation\\(s\\) done, 0 failed, the first at line \\1"},
  };
  for (const Case &c : cases) {
    const QString path = dir.filePath(QStringLiteral("bad.hvx"));
    ASSERT_TRUE(writeChanged(first, c.from, c.to, path)) << c.name;
    const Replayed bad = runReplay(QFile::encodeName(path));
    EXPECT_EQ(bad.exitCode, 1) << c.name << "\n" << bad.out.toStdString();
    EXPECT_TRUE(bad.out.contains(QRegularExpression(QString::fromUtf8(c.expected))))
        << c.name << "\n"
        << bad.out.toStdString() << bad.err.toStdString();
  }

  const QByteArray oddName = QFile::encodeName(dir.path()) + "/net\xff\xfe.hvx";
  ASSERT_TRUE(QFile::copy(first, dir.filePath(QStringLiteral("plain.hvx"))));
  ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(QStringLiteral("plain.hvx"))).constData(),
                     oddName.constData()),
            0);
  const Replayed odd = runReplay(oddName);
  EXPECT_EQ(odd.exitCode, 0) << odd.out.toStdString() << odd.err.toStdString();
  EXPECT_TRUE(odd.out.contains(QStringLiteral("ok   board 05 node 001: new transmit PDO 0x190")))
      << odd.out.toStdString() << odd.err.toStdString();
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
