#!/usr/bin/env bash
# The paddle catches the first ball where the serve left the mouse, the ball
# rises, and the disc's test point shows the markers in their cycle.
source "$(dirname "$0")/lib.sh"
start_x
cd "$work"
"$binary" &
pids+=($!)
wait_for 20 xdotool search --onlyvisible --name '^Flimmsrund 2.5$' || fail "main window never appeared"
sleep 1.5
import -window root "$work/empty.png"  # the ball is hidden while the dialog is up
xdotool type --delay 30 "Eva"
xdotool key Return

# The ball's top, in the band it falls and rises in, by comparison with the
# empty table; and the colour at the disc's test point (401, 208).
probe() {
    import -window root "$work/now.png"
    python3 - "$work/empty.png" "$work/now.png" <<'PY'
import subprocess, sys
def band(path):
    raw = subprocess.run(["convert", path, "-crop", "70x310+370+330", "+repage", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    return raw
a, b = band(sys.argv[1]), band(sys.argv[2])
rows = [y for y in range(310) if a[y * 210:(y + 1) * 210] != b[y * 210:(y + 1) * 210]]
top = 330 + rows[0] if rows else -1
px = subprocess.run(["convert", sys.argv[2], "-crop", "1x1+401+208", "-depth", "8", "rgb:-"],
                    capture_output=True, check=True).stdout
print(top, "%02x%02x%02x" % tuple(px))
PY
}

tops=()
colours=()
for _ in $(seq 60); do
    read -r top colour < <(probe)
    tops+=("$top")
    colours+=("$colour")
    [ -n "$shots" ] && [ "$top" -gt 0 ] && [ "$top" -lt 450 ] && [ ! -e "$shots/rise.png" ] && \
        [ "${#tops[@]}" -gt 12 ] && shot rise
    sleep 0.05
done
echo "ball tops: ${tops[*]}"
echo "test point: ${colours[*]}"

# Fell to the paddle, then rose well above it.
lowest=0
risen=no
for t in "${tops[@]}"; do
    [ "$t" -gt "$lowest" ] && lowest=$t
    [ "$lowest" -gt 560 ] && [ "$t" -gt 0 ] && [ "$t" -lt $((lowest - 150)) ] && risen=yes
done
[ "$risen" == yes ] || fail "the ball never rose from the paddle (lowest top $lowest)"

# Red, yellow, green and white follow each other in that order.
order=""
for c in "${colours[@]}"; do
    case $c in
        ff0000) m=r ;; ffff00) m=y ;; 008000) m=g ;; ffffff) m=w ;; *) continue ;;
    esac
    [ "${order: -1}" == "$m" ] || order+=$m
done
echo "marker order: $order"
[[ "$order" =~ (rygw|ygwr|gwry|wryg) ]] || fail "the markers did not come round in their cycle"
echo "1 passed, 0 failed"
