#!/bin/sh
# Tolm Markdown editor setup.
#
# Makes Markdown files that Claude Code, Cursor and Windsurf edit open in Tolm
# Markdown, by adding one after-edit hook to each tool's own settings file.
# Run it with no arguments: it says what it finds and what it would change,
# and changes nothing until you confirm. Every file it edits is copied beside
# itself first. Running it again changes nothing more, and "Turn off" takes out
# exactly what it added. It needs no administrator rights and downloads nothing.
#
# The hook runs this same script as `sh <this file> open-edited`; the editor
# hands it the edit as JSON on standard input.

set -u

case "$0" in
/*) SCRIPT="$0" ;;
*) SCRIPT="$(pwd)/$0" ;;
esac
SCRIPT_DIR=$(cd "$(dirname "$SCRIPT")" && pwd) || exit 1
SCRIPT="$SCRIPT_DIR/$(basename "$SCRIPT")"

STATE_DIR="${XDG_STATE_HOME:-$HOME/.local/state}/tolm-markdown/editor-setup"
CREATED_LIST="$STATE_DIR/created-files"

# The command each hook runs: this script's path as one single-quoted word.
quoted_script() {
    printf "'%s'" "$(printf '%s' "$SCRIPT" | sed "s/'/'\\\\''/g")"
}
HOOK_COMMAND="sh $(quoted_script) open-edited"

viewer() {
    if [ -x "$SCRIPT_DIR/../../bin/tolm-markdown" ]; then
        printf '%s\n' "$SCRIPT_DIR/../../bin/tolm-markdown"
    elif command -v tolm-markdown >/dev/null 2>&1; then
        command -v tolm-markdown
    else
        return 1
    fi
}

# Reads and rewrites the tools' JSON settings. Only entries whose command runs
# a "tolmmarkdown-setup" script with "open-edited" count as ours; everything
# else in the file is kept as it was.
SETTINGS_PY='
import json, os, shutil, sys, tempfile, time

action, kind, path, command, created_list = sys.argv[1:6]

def ours(entry):
    text = entry.get("command") if isinstance(entry, dict) else None
    return isinstance(text, str) and "tolmmarkdown-setup" in text and "open-edited" in text

def hook_list(data, name, create):
    hooks = data.get("hooks")
    if not isinstance(hooks, dict):
        if not create:
            return None
        hooks = data["hooks"] = {}
    entries = hooks.get(name)
    if not isinstance(entries, list):
        if not create:
            return None
        entries = hooks[name] = []
    return entries

def prune(data, name):
    hooks = data.get("hooks")
    if isinstance(hooks, dict) and hooks.get(name) == []:
        del hooks[name]
        if not hooks:
            del data["hooks"]

def commands(data):
    if kind == "claude":
        groups = hook_list(data, "PostToolUse", False) or []
        return [h.get("command") for g in groups if isinstance(g, dict) and isinstance(g.get("hooks"), list)
                for h in g["hooks"] if ours(h)]
    name = "afterFileEdit" if kind == "cursor" else "post_write_code"
    return [e.get("command") for e in (hook_list(data, name, False) or []) if ours(e)]

def remove(data):
    if kind == "claude":
        groups = hook_list(data, "PostToolUse", False)
        if groups is None:
            return
        kept = []
        for group in groups:
            if isinstance(group, dict) and isinstance(group.get("hooks"), list) and any(ours(h) for h in group["hooks"]):
                group["hooks"] = [h for h in group["hooks"] if not ours(h)]
                if not group["hooks"]:
                    continue
            kept.append(group)
        groups[:] = kept
        prune(data, "PostToolUse")
        return
    name = "afterFileEdit" if kind == "cursor" else "post_write_code"
    entries = hook_list(data, name, False)
    if entries is not None:
        entries[:] = [e for e in entries if not ours(e)]
        prune(data, name)

def add(data):
    if kind == "claude":
        hook_list(data, "PostToolUse", True).append(
            {"matcher": "Write|Edit|MultiEdit", "hooks": [{"type": "command", "command": command}]})
    elif kind == "cursor":
        data.setdefault("version", 1)
        hook_list(data, "afterFileEdit", True).append({"command": command})
    else:
        hook_list(data, "post_write_code", True).append({"command": command, "show_output": False})

def created_files():
    try:
        with open(created_list, encoding="utf-8") as f:
            return [line.rstrip("\n") for line in f if line.strip()]
    except FileNotFoundError:
        return []

def write_created(paths):
    os.makedirs(os.path.dirname(created_list), exist_ok=True)
    with open(created_list, "w", encoding="utf-8") as f:
        f.writelines(p + "\n" for p in paths)

target = os.path.realpath(path)
exists = os.path.exists(target)
try:
    if exists:
        with open(target, encoding="utf-8") as f:
            data = json.load(f)
        if not isinstance(data, dict):
            raise ValueError("not a JSON object")
    else:
        data = {}
except (OSError, ValueError) as error:
    print("unreadable")
    sys.exit(0)

found = commands(data)
if action == "status":
    print("on" if command in found else ("moved" if found else "off"))
    sys.exit(0)

before = json.dumps(data, sort_keys=True)
remove(data)
if action == "on":
    add(data)
if json.dumps(data, sort_keys=True) == before:
    print("unchanged")
    sys.exit(0)

created = created_files()
if action == "off" and target in created and (data == {} or (kind == "cursor" and data == {"version": 1})):
    backup = target + ".tolmmarkdown-backup-" + time.strftime("%Y%m%d-%H%M%S")
    shutil.copy2(target, backup)
    os.remove(target)
    write_created([p for p in created if p != target])
    print("removed " + backup)
    sys.exit(0)

backup = ""
if exists:
    backup = target + ".tolmmarkdown-backup-" + time.strftime("%Y%m%d-%H%M%S")
    counter = 1
    while os.path.exists(backup):
        counter += 1
        backup = target + ".tolmmarkdown-backup-" + time.strftime("%Y%m%d-%H%M%S") + "-" + str(counter)
    shutil.copy2(target, backup)
handle, temporary = tempfile.mkstemp(prefix=".tolmmarkdown-", dir=os.path.dirname(target))
with os.fdopen(handle, "w", encoding="utf-8") as f:
    json.dump(data, f, indent=2, ensure_ascii=False)
    f.write("\n")
if exists:
    shutil.copymode(target, temporary)
os.replace(temporary, target)
if not exists:
    write_created(created + [target])
print("changed " + backup)
'

# The hook: opens each Markdown file named in the edit, without waiting.
EDITED_PY='
import json, os, sys
try:
    data = json.load(sys.stdin)
except ValueError:
    sys.exit(0)
places = [data, data.get("tool_input"), data.get("tool_info")] if isinstance(data, dict) else []
for place in places:
    if isinstance(place, dict) and isinstance(place.get("file_path"), str):
        path = place["file_path"]
        extension = os.path.splitext(os.path.basename(path))[1].lower()
        if "\n" not in path and extension in (".md", ".markdown", ".mdown"):
            print(path)
        break
'

if [ "${1:-}" = "open-edited" ]; then
    program=$(viewer) || exit 0
    command -v python3 >/dev/null 2>&1 || exit 0
    python3 -c "$EDITED_PY" | while IFS= read -r file; do
        [ -f "$file" ] && "$program" "$file" </dev/null >/dev/null 2>&1 &
    done
    exit 0
fi

if [ $# -gt 0 ]; then
    echo "Usage: sh $(quoted_script)" >&2
    echo "Run it without arguments; it asks before changing anything." >&2
    exit 2
fi

if ! command -v python3 >/dev/null 2>&1; then
    echo "This setup needs python3 to edit the tools' JSON settings, and python3 was not found."
    echo "Nothing was changed."
    exit 1
fi

TOOLS="claude cursor windsurf"

tool_name() {
    case "$1" in
    claude) echo "Claude Code" ;;
    cursor) echo "Cursor" ;;
    windsurf) echo "Windsurf" ;;
    esac
}

tool_folder() {
    case "$1" in
    claude) echo "$HOME/.claude" ;;
    cursor) echo "$HOME/.cursor" ;;
    windsurf) echo "$HOME/.codeium/windsurf" ;;
    esac
}

tool_file() {
    case "$1" in
    claude) echo "$HOME/.claude/settings.json" ;;
    cursor) echo "$HOME/.cursor/hooks.json" ;;
    windsurf) echo "$HOME/.codeium/windsurf/hooks.json" ;;
    esac
}

settings() {
    python3 -c "$SETTINGS_PY" "$1" "$2" "$(tool_file "$2")" "$HOOK_COMMAND" "$CREATED_LIST"
}

tool_status() {
    if [ ! -d "$(tool_folder "$1")" ]; then
        echo "absent"
    else
        settings status "$1"
    fi
}

echo "Tolm Markdown editor setup"
echo
echo "This can make Claude Code, Cursor and Windsurf open a Markdown file in Tolm Markdown"
echo "whenever they edit one. It adds one after-edit hook to each tool's settings file."
echo "It does not change your documents, needs no administrator rights and downloads nothing."
echo "Before it edits a file it saves a copy beside it (NAME.tolmmarkdown-backup-DATE)."
echo "VS Code and JetBrains are not configured: this setup cannot set them up on Linux."
echo
echo "Found:"
for tool in $TOOLS; do
    case "$(tool_status "$tool")" in
    absent) state="not found ($(tool_folder "$tool") does not exist); skipped" ;;
    on) state="on" ;;
    moved) state="on, for Tolm Markdown in another place" ;;
    off) state="off" ;;
    *) state="its settings file is not valid JSON: left alone" ;;
    esac
    printf '  %-12s %s\n' "$(tool_name "$tool"):" "$state"
done
if ! viewer >/dev/null; then
    echo
    echo "Note: the tolm-markdown program was not found beside this script or on PATH;"
    echo "the hooks do nothing until it is."
fi
echo
echo "What do you want to do?"
echo "  1) Turn on: open Markdown files these tools edit in Tolm Markdown"
echo "  2) Turn off: remove what this setup added"
echo "  q) Quit without changing anything"
printf 'Choice: '
read -r choice || choice=q
case "$choice" in
1) action=on ;;
2) action=off ;;
*)
    echo "Nothing was changed."
    exit 0
    ;;
esac

planned=""
echo
for tool in $TOOLS; do
    status=$(tool_status "$tool")
    case "$action:$status" in
    on:off | on:moved | off:on | off:moved)
        planned="$planned $tool"
        if [ "$action" = on ]; then
            echo "Will add the hook to $(tool_file "$tool") ($(tool_name "$tool"))."
        else
            echo "Will remove the hook from $(tool_file "$tool") ($(tool_name "$tool"))."
        fi
        ;;
    esac
done
if [ -z "$planned" ]; then
    echo "There is nothing to change."
    exit 0
fi
printf 'Go ahead? [y/N] '
read -r answer || answer=n
case "$answer" in
y | Y | yes | Yes | YES) ;;
*)
    echo "Nothing was changed."
    exit 0
    ;;
esac

failed=0
for tool in $planned; do
    result=$(settings "$action" "$tool") || result="failed"
    case "$result" in
    "changed ")
        echo "$(tool_name "$tool"): done ($(tool_file "$tool") is new)."
        ;;
    changed\ *)
        echo "$(tool_name "$tool"): done; the previous file is ${result#changed }."
        ;;
    removed\ *)
        echo "$(tool_name "$tool"): done; removed $(tool_file "$tool"), which this setup had created (copy: ${result#removed })."
        ;;
    unchanged)
        echo "$(tool_name "$tool"): nothing to change."
        ;;
    *)
        echo "$(tool_name "$tool"): could not change $(tool_file "$tool"); it was left as it was."
        failed=1
        ;;
    esac
done
exit $failed
