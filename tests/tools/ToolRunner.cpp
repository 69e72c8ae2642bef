/*
 * Runs the tool as a child process and hands back its exit status and output. A fresh temporary
 * folder holds the child's three standard streams as files: the input is written before the spawn,
 * the other two are read after the wait, and the folder is then removed. Files keep a child with
 * much output from blocking on a full pipe.
 */
#include "tools/ToolRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tovin::testing {

namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& args, const std::string& configDir,
                   const std::string& input) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tovin-tool-XXXXXX").string();
  // mkdtemp writes the real name over the XXXXXX in place; if it fails, the caller gets the
  // default status of -1.
  if (!mkdtemp(pattern.data())) return {};
  std::filesystem::path dir = pattern;
  std::string outFile = (dir / "out").string(), errFile = (dir / "err").string();
  std::string inFile = (dir / "in").string();
  std::ofstream(inFile, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);

  std::vector<std::string> env;
  // An inherited TOVIN_CONFIG_DIR is dropped when configDir replaces it, so the child sees one
  // value.
  for (char** entry = environ; *entry; ++entry)
    if (!configDir.size() || !std::string_view(*entry).starts_with("TOVIN_CONFIG_DIR="))
      env.emplace_back(*entry);
  if (!configDir.empty()) env.push_back("TOVIN_CONFIG_DIR=" + configDir);
  std::vector<char*> envp;
  // These pointers lead into env's strings, so env must be complete before they are taken and must
  // outlive the spawn.
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> argStrings = {TOVIN_TOOL};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  ToolResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, TOVIN_TOOL, &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, the same as one that never started.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadAll(outFile);
  result.err = ReadAll(errFile);
  std::error_code error;
  std::filesystem::remove_all(dir, error);
  return result;
}

}  // namespace tovin::testing
