// Shell completion scripts and the start-up tip.
#include "cli/CompletionScripts.h"

#include "llvm/Support/Process.h"

using namespace llvm;

namespace talvo {

namespace {

// Asks the program itself for candidates: the words up to the cursor are joined with commas and
// passed to --autocomplete. For "talvo --colors=au" bash yields "--colors", "=" and "au", which
// are joined to "--colors=au". As bash replaces just "au", the prefix "--colors=" is cut from each
// answer, and "--colors=auto" is offered as "auto". A failing call or an empty answer falls back
// to file names. Text after a tab in an answer is dropped by cut.
constexpr StringLiteral BashScript = R"script(##### start of Talvo + bash tab completion script #####
# Installation:
#
# Using bash-completion:
#   1. Install the bash-completion package.
#   2. Add this script to your completions file, for example:
#        talvo --completions bash >> ~/.bash_completion
#   3. Restart the terminal.
#   See the pages of the bash-completion project for the latest usage
#   instructions.
#
# Without bash-complete:
#   1. Add this script to your .bashrc file, for example:
#        talvo --completions bash >> ~/.bashrc
#   2. Restart the terminal.

# Completes file names. _filedir of bash-completion honours spaces in path
# names, so it is preferred to plain compgen.
_talvo_filedir()
{
    _filedir 2> /dev/null || COMPREPLY=( $(compgen -f -- "$cur") )
}

_talvo()
{
    local cur prev cword arg flags
    local -a words
    if ! _init_completion -n : 2> /dev/null; then
        COMPREPLY=()
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
        cur="${COMP_WORDS[$cword]}"
    fi

    # bash splits "--option=value" into "--option", "=" and "value"; join
    # them back and separate the other words with commas.
    arg=""
    local i
    for (( i = 1; i <= cword; i++ )); do
        arg+="${words[i]}"
        if (( i < cword )) && [[ "${words[i]}" != "=" && "${words[i+1]}" != "=" ]]; then
            arg+=","
        fi
    done

    local path="${words[0]}"
    path="${path/#\~/$HOME}"
    if ! flags=$("$path" "--autocomplete=$path,$arg" 2> /dev/null); then
        _talvo_filedir
        return
    fi
    flags=$(printf '%s\n' "$flags" | cut -f 1)

    if [[ -z "$flags" ]]; then
        if [[ "$cur" == "=" || "$cur" == -*= ]]; then
            cur=""
        fi
        _talvo_filedir
        return
    fi

    if [[ "${flags: -1}" == "=" ]]; then
        compopt -o nospace 2> /dev/null
    fi
    local -a elements
    IFS=',' read -r -a elements <<< "$path,$arg"
    local prefix="${elements[${#elements[@]}-1]}"
    local match="$cur"
    if [[ "$cur" == "=" ]]; then
        match=""
    elif (( ${#cur} > 0 )); then
        prefix="${prefix:0:${#prefix}-${#cur}}"
    fi
    local -a candidates=()
    local line
    while IFS= read -r line; do
        candidates+=("${line#"$prefix"}")
    done <<< "$flags"
    COMPREPLY=( $(compgen -W "${candidates[*]}" -- "$match") )
}

complete -F _talvo talvo
##### end of Talvo + bash tab completion script #####
)script";

// The raw string must begin with "#compdef talvo", because compinit looks for that tag on the
// first line of a completion file. The answers use the same --autocomplete call as in bash, but
// keep their descriptions: _describe wants "candidate:description", so the first tab becomes a
// colon. Colons already in the line are escaped before that; in the other order the new separator
// would be escaped too. A failing call or an empty list falls back to _files.
constexpr StringLiteral ZshScript = R"script(#compdef talvo

##### start of Talvo + zsh tab completion script #####
# Installation:
#   1. Create a directory for the completion files, for example:
#        mkdir -p ~/.zsh/completion
#   2. Register the new directory in your fpath, for example:
#        echo 'fpath=(~/.zsh/completion $fpath)' >> ~/.zshrc
#   3. Add this script to a "_talvo" file in that directory, for example:
#        talvo --completions zsh >> ~/.zsh/completion/_talvo
#   4. Enable compinit if it is not enabled yet, for example:
#        echo 'autoload -Uz compinit && compinit' >> ~/.zshrc
#   5. Restart the terminal.
# See the zsh documentation pages for more on completion. Frameworks for zsh
# may offer a simpler installation; see their documentation.

_talvo() {
    setopt localoptions extendedglob
    local -a options arg
    local out line word
    arg=("${(@)words[1,CURRENT]}")
    out=$(_call_program options ${words[1]} "--autocomplete=${(qj:,:)arg}" 2> /dev/null)
    if (( $? != 0 )); then
        _files
        return
    fi
    for line in "${(@f)out}"; do
        line=${line//:/\\:}
        line=${line%%[[:blank:]]##}
        [[ -z "$line" ]] && continue
        # Joined options and values ("--colors=auto") are not offered.
        word=${line%%[[:blank:]]*}
        [[ "${word:1}" == *=* ]] && continue
        options+=("${line/$'\t'/:}")
    done
    if (( ${#options} == 0 )); then
        _files
        return
    fi
    _describe options options
}

_talvo "$@"
##### end of Talvo + zsh tab completion script #####
)script";

// Fish splits candidate and description at a tab by itself, so the answers are printed unchanged.
// The exit status is not looked at: an empty output alone selects the fallback. That fallback
// lists source suffixes explicitly, since -f in the complete command turns off fish's own file
// completion, and -k keeps the order of the answers.
constexpr StringLiteral FishScript = R"script(##### start of Talvo + fish tab completion script #####
# Installation:
#   1. Add this script to a "talvo.fish" file in the completions directory,
#      for example:
#        talvo --completions fish >> ~/.config/fish/completions/talvo.fish
#   2. Restart the terminal.
#   3. Type "talvo --" and press tab to enable the completion.
# See the fish documentation pages for more on completions.
# Note: this script completes the available arguments, but not the values
# they support.

function __fish_complete_talvo
    set -l tokens (commandline -opc)
    set -l command $tokens[1]
    set -l words $tokens (commandline -ct)
    set -l output ($command --autocomplete=(string join , -- $words) 2> /dev/null)
    if test -n "$output"
        printf '%s\n' $output
    else
        __fish_complete_suffix .f .F .f90 .F90 .f95 .c .h .hpp .cpp
    end
end

complete -c talvo -fk -a '(__fish_complete_talvo)'

##### end of Talvo + fish tab completion script #####
)script";

// Has to span the text between the two bars of the tip, 58 columns: 6 for " tip: ", 51 for the
// sentence and 1 for the closing space. Change it together with that text. The dashes take several
// bytes each in UTF-8, so the size of the literal is not its width.
constexpr StringLiteral FrameLine = "──────────────────────────────────────"
                                    "────────────────────";

} // namespace

// Serves both the value of --completions and the path in $SHELL: "zsh" and "/bin/zsh" both give
// Zsh. The match is case-sensitive and looks at the end only, so "rbash" counts as Bash, while
// "dash" and "bash.exe" are Unsupported. No two of the endings can match at once, so the order of
// the tests does not matter.
ShellKind detectShell(StringRef Shell) {
  if (Shell.size() >= 4 && Shell.ends_with("bash"))
    return ShellKind::Bash;
  if (Shell.size() >= 4 && Shell.ends_with("fish"))
    return ShellKind::Fish;
  if (Shell.size() >= 3 && Shell.ends_with("zsh"))
    return ShellKind::Zsh;
  return ShellKind::Unsupported;
}

// The names returned for supported shells are accepted by detectShell again, which lets the tip
// put them into a --completions command. Unsupported gives an empty string.
StringRef getShellName(ShellKind Kind) {
  switch (Kind) {
  case ShellKind::Bash:
    return "bash";
  case ShellKind::Fish:
    return "fish";
  case ShellKind::Zsh:
    return "zsh";
  case ShellKind::Unsupported:
    break;
  }
  return "";
}

bool printCompletionScript(StringRef Value, raw_ostream &OS) {
  // Tested before detectShell, which would call an empty value Unsupported and turn this success
  // into a failure.
  if (Value.empty())
    return true;
  switch (detectShell(Value)) {
  case ShellKind::Bash:
    OS << BashScript;
    return true;
  case ShellKind::Fish:
    OS << FishScript;
    return true;
  case ShellKind::Zsh:
    OS << ZshScript;
    return true;
  // Nothing has been written at this point, so the caller is free to report the error in its own
  // way.
  case ShellKind::Unsupported:
    break;
  }
  return false;
}

void printCompletionTip(raw_ostream &OS, StringRef Argv0) {
  // SHELL is what the environment says and need not be the shell that started the program. An
  // empty value passes this test but ends below as Unsupported.
  std::optional<std::string> Shell = sys::Process::GetEnv("SHELL");
  if (!Shell)
    return;
  ShellKind Kind = detectShell(*Shell);
  if (Kind == ShellKind::Unsupported)
    return;
  StringRef Name = getShellName(Kind);
  // Asked once, so that each colour change below is paired with its reset and a stream without
  // colours gets plain text.
  bool Colors = OS.has_colors();
  // Text is written before the call returns; the Twines passed in refer to temporaries and must
  // not be kept.
  auto White = [&](const Twine &Text) {
    if (Colors)
      OS.changeColor(raw_ostream::WHITE, /*Bold=*/false);
    OS << Text;
    if (Colors)
      OS.resetColor();
  };

  OS << "┌" << FrameLine << "┐\n";
  // SAVEDCOLOR keeps the current colour and adds only bold, here for the left bar and the word
  // "tip:".
  if (Colors)
    OS.changeColor(raw_ostream::SAVEDCOLOR, /*Bold=*/true);
  OS << "│ tip: ";
  if (Colors)
    OS.resetColor();
  OS << "Talvo has tab autocompletion support for your shell │\n";
  OS << "└" << FrameLine << "┘\n";
  OS << "  └── ";
  White(Name + " has been detected in your $SHELL");
  OS << "\n  └── ";
  // Uses the short name instead of the path from $SHELL: with /bin/zsh and an Argv0 of "talvo" the
  // command shown is "talvo --completions zsh".
  White("Run \"" + Argv0 + " --completions " + Name +
        "\" for instructions on how to enable it");
  OS << "\n\n";
}

} // namespace talvo
