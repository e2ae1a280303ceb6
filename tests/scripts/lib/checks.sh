# What the script tests share: a scratch folder removed at exit, and failures counted and
# named as they come. Sourced, after `top` is set.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
