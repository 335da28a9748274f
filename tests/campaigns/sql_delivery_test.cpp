// Mode "S" against real databases, through their ODBC drivers.

#include <gmock/gmock.h>
#include <unistd.h>

#include "tests/support/institution.h"
#include "tests/support/shell.h"

// A leak inside PostgreSQL's driver is not ours to mend.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() { return "leak:psqlodbc"; }

namespace stel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

// rtrim takes off the padding of fixed-width columns, so the same expected row fits both
// databases.
constexpr const char* kRows =
    "SELECT rtrim(Envios_Cel), rtrim(Envios_Pro), rtrim(Envios_Msg), Envios_Sit, Envios_Soc, "
    "Envios_Fec FROM Envios";
// The byte D1 of the name has become Ñ in UTF-8 and its zero byte a blank. The quote and the
// bracket arrive as part of the message, which they would not if the name were pasted into the
// statement.
constexpr const char* kExpectedRow = "5550000012|SOCIO|Hola MUÑOZ '); --|N|12|20260315";

// Two members who share a number, so that only the first is written to.
void AddFamily(Institution& site) {
  ClientRecord client = Client(12);
  client.Name = "MU\xD1OZ\0'); --";
  site.Add(client);
  client.MemberNo = "00000013";
  site.Add(client);
  site.Add(Campaign());
}

// A server of its own, on a socket in its own folder.
class Postgres {
 public:
  // The empty listen_addresses turns TCP off and -k puts the socket into the folder, so servers of
  // parallel runs don't compete for a port. A step that fails throws and ends the test there.
  Postgres() {
    // The server refuses to run as root.
    if (::geteuid() == 0) {
      Require("chown postgres " + folder_.path().string());
      as_owner_ = "cd / && runuser -u postgres -- ";
    }
    // Tool reads as_owner_, so this must come after the branch above. Built earlier, the command
    // would lack the switch of user when run as root.
    stop_ = Tool("pg_ctl") + " stop --silent --mode=immediate";
    Require(Tool("initdb") + " --no-sync --auth=trust --username=sms --encoding=UTF8 --locale=C");
    Require(Tool("pg_ctl") + " start --wait --log " + (folder_ / "log").string() +
            " --options \"-c listen_addresses= -k " + folder_.path().string() + '"');
  }
  Postgres(const Postgres&) = delete;
  Postgres& operator=(const Postgres&) = delete;
  // Runs before folder_ is destroyed, so the server stops while its data still exists. Immediate
  // mode doesn't wait for clients, and a failure is reported by EXPECT, as a destructor shouldn't
  // throw.
  ~Postgres() { EXPECT_EQ(std::system(stop_.c_str()), 0); }

  // The psql options leave bare rows with fields split by "|", the form of kExpectedRow. The
  // statement stands in double quotes on a shell line, so it can't contain double quotes, dollar
  // signs or backticks.
  Strings Query(const std::string& sql) const {
    return Lines(Require("PGCLIENTENCODING=UTF8 psql -XAtq -U sms -d postgres -h " +
                         folder_.path().string() + " -c \"" + sql + '"'));
  }

  // The driver text is followed by a line break, so a caller can append further settings to it, as
  // the ANSI case does with ConnSettings.
  std::string DataSource(const std::string& driver) const {
    return DefineDataSource(folder_, "Driver = " + driver + "\nServername = " +
                                         folder_.path().string() + "\nDatabase = postgres");
  }

 private:
  static std::string Require(const std::string& command) {
    const ShellResult result = Shell(command);
    if (result.status != 0) throw std::runtime_error(command + ": " + result.out + result.err);
    return result.out;
  }

  // Takes the highest installed version, as ls -v sorts by number and tail keeps the last. The
  // text ends with the -D option, so callers add the action and its options behind it.
  std::string Tool(const std::string& name) const {
    return as_owner_ + "$(ls -v /usr/lib/postgresql/*/bin/" + name + " | tail -n 1) -D " +
           (folder_ / "data").string();
  }

  TempFolder folder_;
  std::string as_owner_;
  std::string stop_;
};

TEST(SqlDelivery, ReachesSqliteWithItsHistoryInTheRunsTransaction) {
  Institution site("S");
  AddFamily(site);
  site.outside.fails = [&](std::string_view action) {
    // At this moment the run sees its own history row, while a second process still sees none.
    // Returning false lets the commit go on.
    if (action == "commit") {
      EXPECT_THAT(site.History(), SizeIs(1)) << "seen within the transaction";
      EXPECT_EQ(Stel(site.root, "dump STELA07").out, "") << "seen from outside it";
    }
    return false;
  };
  site.Run();
  EXPECT_THAT(site.Errors(), SizeIs(0));
  EXPECT_THAT(site.sql->Query(kRows), ElementsAre(kExpectedRow));
  EXPECT_THAT(site.Reached(), ElementsAre(12));
}

TEST(SqlDelivery, ReachesPostgresAsTheConfiguredUser) {
  const Postgres server;
  server.Query(kEnviosTable);
  // The hook holds this by reference, so filling it later changes what happens at the commits of
  // the runs that follow. While it is empty, nothing is sent.
  std::string before_commit;
  const auto run = [&](const char* driver, const Text<8>& user, std::size_t recorded) {
    Institution site("S");
    site.config.DataSource = Text<42>(server.DataSource(driver));
    site.config.UserId = user;
    AddFamily(site);
    site.outside.fails = [&](std::string_view action) {
      if (action == "commit" && !before_commit.empty()) server.Query(before_commit);
      return false;
    };
    site.Run();
    site.ExpectNothingLeftOpen();
    EXPECT_THAT(site.History(), SizeIs(recorded));
    return site.Errors();
  };

  for (const char* driver :
       {"PostgreSQL Unicode", "PostgreSQL ANSI\nConnSettings = SET client_encoding TO 'LATIN1'"}) {
    EXPECT_THAT(run(driver, "sms", 1), SizeIs(0));
    EXPECT_THAT(server.Query(kRows), ElementsAre(kExpectedRow)) << driver;
    // Each driver must find an empty table, or the next comparison would see two rows.
    server.Query("DELETE FROM Envios");
  }

  // initdb created the role sms alone. Trust asks for no password but still needs an existing
  // role, so this user can't connect.
  EXPECT_THAT(run("PostgreSQL Unicode", "nobody", 0), SizeIs(1));
  // Ends the session that waits inside its transaction, which is the run's own, and allows up to
  // 60 seconds for it to go. The history must then be empty too.
  before_commit =
      "SELECT pg_terminate_backend(pid, 60000) FROM pg_stat_activity WHERE state = 'idle in "
      "transaction'";
  EXPECT_THAT(run("PostgreSQL Unicode", "sms", 0), testing::Not(SizeIs(0))) << "a lost connection";

  // The insert now succeeds but touches no row, so the missing error alone can't be taken as proof
  // of delivery.
  server.Query("CREATE RULE drop_all AS ON INSERT TO Envios DO INSTEAD NOTHING");
  EXPECT_THAT(run("PostgreSQL Unicode", "sms", 0), ElementsAre("The database stored no row"));

  // PostgreSQL checks existing rows when a constraint is added, so this relies on the table
  // holding no row for member 12.
  server.Query("DROP RULE drop_all ON Envios; ALTER TABLE Envios ADD CHECK (Envios_Soc <> 12)");
  EXPECT_THAT(run("PostgreSQL Unicode", "sms", 0), ElementsAre(HasSubstr("violates check")));
}

}  // namespace
}  // namespace stel
