#!/bin/sh
# Stands in for sendmail: keeps the message PHP hands over in the file $1.
cat > "$1"
