#!/bin/sh
# Stands in for sendmail under php -S: keeps each message PHP hands over as a file
# of its own in the folder $1 (names sort by arrival); a file "fail" there makes it
# refuse, so mail() returns false.
if [ -e "$1/fail" ]; then
    cat > /dev/null
    exit 1
fi
f=$(mktemp "$1/mail-$(date +%s%N)-XXXXXX") || exit 1
cat > "$f"
