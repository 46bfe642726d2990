#!/usr/bin/env bash
# One respondent of questionnaire 28 through the real program in a real X
# window, driven by pointer and keyboard events from the X server: setup
# screen, introduction, all 45 items, the closing comment, the confirmation,
# then the result file in a fresh working directory, checked byte for byte.
# Run under an X display (xvfb-run) with the path of the program.
set -euo pipefail

program="$1"
pid=""
scratch="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/work"
export XDG_RUNTIME_DIR="$scratch/runtime"
# Under a locale without UTF-8 (plain C, or none) Xlib stores the window's
# legacy caption byte for byte and xdotool reads typed text wrongly: this X
# session speaks UTF-8, as a desktop does, and Qt's locale stays C all the same.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
*.UTF-8 | *.utf8) ;;
*) export LC_ALL=C.UTF-8 ;;
esac
cd "$scratch/work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The window whose whole caption is given, once it is on screen.
window() {
    timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1 \
        || fail "no window \"$1\""
}

# Waits until the keyboard goes to the window: a modal window takes the
# focus only after it has appeared.
focused() {
    for _ in $(seq 200); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return
        sleep 0.05
    done
    fail "the keyboard never went to window $1"
}

# A left click at a point of a window, in its own coordinates.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

QT_QPA_PLATFORM=xcb "$program" &
pid=$!

# Setup screen: territory "Кемерово г." (8th entry), age "12 лет" (2nd).
started="$(date +%d.%m.%Y)"
setup="$(window 'Программа электронного анкетирования')"
click "$setup" 360 104                       # TerrBox opens its list
xdotool key --delay 30 Down Down Down Down Down Down Down Return
click "$setup" 360 212                       # YearsBox
xdotool key --delay 30 Down Return
click "$setup" 165 318                       # "Начать анкетирование"

intro="$(window 'Введение')"
click "$intro" 296 478                       # "ОК"

# Question screen: answer band from 153, rows' check boxes at left 10.
questions="$(window 'Социальный опыт 6кл Родитель')"
checkBoxTops=(24 54 84 115 145)
answer() {
    click "$questions" 18 $((153 + checkBoxTops[$1 - 1] + 8))
}
next() {
    click "$questions" 236 697
}
previous() {
    click "$questions" 84 697
}

chosen=()
for item in $(seq 1 44); do
    chosen[item]=$(( (item * 3) % 5 + 1 ))
    answer "${chosen[item]}"
    if [ "$item" -eq 11 ]; then
        # Back to the previous statement, another answer, and on again.
        previous
        chosen[10]=$(( chosen[10] % 5 + 1 ))
        answer "${chosen[10]}"
        next
    fi
    next
done
expected=()
for item in $(seq 1 44); do
    expected+=("$item,${chosen[item]},1")
done

# Item 45: the closing comment, typed into the free-text dialog.
comment='Спасибо, всё понятно: вопросы ясные'
answer 1
dialog="$(window 'Комментарий:')"
focused "$dialog"
# The Russian layout puts every letter of the comment on a key of its own:
# xdotool would otherwise remap one spare key for each letter in turn, and a
# program slow to read the new keyboard map sees the wrong letters. The
# layout stays, so that the map never changes under keys not yet read.
setxkbmap ru
xdotool type --delay 40 "$comment"
click "$dialog" 149 92                       # "Сохранить"
expected+=("45,1,$comment")
next                                         # "Закончить"
focused "$(window 'Информация')"
xdotool key Return                           # "ОК": save and close

for _ in $(seq 100); do
    compgen -G '*.dat' >/dev/null && break
    sleep 0.1
done
files=(*.dat)
[ -e "${files[0]}" ] || fail "no result file in the working directory"
[ ${#files[@]} -eq 1 ] || fail "more than one result file: ${files[*]}"
[[ "${files[0]}" =~ ^[0-9]{8}\.dat$ ]] || fail "result file name ${files[0]}"

# Back on the setup screen, "Выход" ends the program. The file is written
# just before the question screen closes: until it has, the setup screen
# takes no click.
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Социальный опыт 6кл Родитель$' >/dev/null 2>&1 || break
    sleep 0.1
done
click "$setup" 355 318
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program is still running after \"Выход\""
wait "$pid" || fail "the program exited with status $?"

check() {
    printf '%s\r\n' "$1" 28 15 8 "${expected[@]}" | iconv -f UTF-8 -t CP1251 >expected.txt
    cmp -s expected.txt "${files[0]}"
}
check "$started" || check "$(date +%d.%m.%Y)" || {
    iconv -f CP1251 -t UTF-8 "${files[0]}" \
        | diff -u <(iconv -f CP1251 -t UTF-8 expected.txt) - >&2 || true
    fail "the result file differs from the answers given"
}
echo "PASS: ${files[0]} holds the 4 header lines and ${#expected[@]} answer lines"
