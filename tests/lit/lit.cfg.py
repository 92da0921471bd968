import os
import lit.formats

config.name = "talvo"
config.test_format = lit.formats.ShTest(execute_external=True)
config.suffixes = [".test"]
config.test_source_root = os.path.dirname(__file__)
config.test_exec_root = os.path.join(config.talvo_bin_dir, "..", "tests", "lit-out")
config.excludes = ["Inputs"]

# talvo is found on PATH, so that messages begin with "talvo" as typed.
config.environment["PATH"] = os.pathsep.join(
    [config.talvo_bin_dir, config.llvm_tools_dir, config.environment.get("PATH", os.environ["PATH"])])
for var in ["HOME", "TERM", "LANG"]:
    if var in os.environ:
        config.environment[var] = os.environ[var]
config.substitutions.append(("%version", config.talvo_version))
config.substitutions.append(("%revision", config.talvo_revision))
config.substitutions.append(("%inputs", os.path.join(config.test_source_root, "Inputs")))

# Per-user folders of every test run stay inside the build tree, and no
# setting of the developer's shell leaks into a test.
for var in list(config.environment):
    if var.startswith("TALVO") or var.startswith("ZQ_"):
        del config.environment[var]
user_root = os.path.join(config.test_exec_root, "user")
config.environment["XDG_CONFIG_HOME"] = os.path.join(user_root, "config")
config.environment["XDG_DATA_HOME"] = os.path.join(user_root, "data")

# The build tree holds a compile_commands.json above every test folder: keep
# runs from finding it. Tests of the search switch it on again.
config.environment["TALVO_NO_AUTODETECT"] = "1"

# Runs a command as an unprivileged user when the tests run as root, so that
# file permissions apply to it.
config.substitutions.append(
    ("%unprivileged",
     "setpriv --reuid=65534 --regid=65534 --clear-groups" if os.geteuid() == 0 else ""))

# A sanitizer build: every report fails the test that shows it. Leaks are
# not errors of a short-lived process; the tool's crash handler must not
# hide a sanitizer's report.
# Tests of the tool's own crash handler run their command behind
# %own-crash-handler, which leaves the fatal signals to that handler.
own_crash_handler = "env"
if getattr(config, "talvo_sanitize", False):
    config.available_features.add("sanitize")
    # Returns into a freed frame are looked for by the unit tests and the
    # fuzz targets; here that check's frame per call would make the deep
    # walks several times slower.
    asan_options = ("detect_leaks=0:abort_on_error=0:allocator_may_return_null=1"
                    ":detect_stack_use_after_return=0")
    config.environment["ASAN_OPTIONS"] = asan_options
    config.environment["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    own_crash_handler = ("env ASAN_OPTIONS=" + asan_options +
                         ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0")
config.substitutions.append(("%own-crash-handler", own_crash_handler))
