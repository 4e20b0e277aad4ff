# A print server of the run's own for the end-to-end runs: CUPS's cupsd, as root, with its
# configuration, spool and socket in a scratch folder, and cups-pdf queues that write into
# folders of the run. Clients reach it through CUPS_SERVER; a print server the machine runs
# already, and its queues, are left alone, and other runs see none of these queues.

# start_cups DIR: starts cupsd with its files under DIR and exports CUPS_SERVER. Needs root:
# the cups-pdf backend runs as root.
start_cups() {
  cups_dir=$1
  cups_configs=()
  mkdir -p "$cups_dir"/{spool,tmp,cache,state,log,ppd}
  chmod 755 "$cups_dir"
  chown root:lp "$cups_dir/spool" "$cups_dir/tmp"
  chmod 0710 "$cups_dir/spool"
  chmod 01770 "$cups_dir/tmp"
  cat >"$cups_dir/cups-files.conf" <<CONF
ServerRoot $cups_dir
RequestRoot $cups_dir/spool
TempDir $cups_dir/tmp
CacheDir $cups_dir/cache
StateDir $cups_dir/state
ErrorLog $cups_dir/log/error_log
AccessLog $cups_dir/log/access_log
PageLog $cups_dir/log/page_log
SystemGroup root
CONF
  cat >"$cups_dir/cupsd.conf" <<CONF
LogLevel info
Listen $cups_dir/cups.sock
Printcap $cups_dir/printcap
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cupsd -f -c "$cups_dir/cupsd.conf" -s "$cups_dir/cups-files.conf" >"$cups_dir/log/cupsd.out" 2>&1 &
  cups_pid=$!
  export CUPS_SERVER=$cups_dir/cups.sock
  for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && return
    sleep 0.1
  done
  cat "$cups_dir/log/cupsd.out" "$cups_dir/log/error_log" 2>/dev/null
  fail "cupsd did not start"
}

# add_pdf_queue NAME OUT [PPD]: a cups-pdf queue that accepts jobs and writes them into the
# folder OUT, with cups-pdf's own PPD unless one is given. cups-pdf reads the settings of the
# queue whose device is cups-pdf:/NAME from /etc/cups/cups-pdf-NAME.conf.
add_pdf_queue() {
  local name=$1 out=$2 ppd=${3:-}
  mkdir -p "$out"
  cups_configs+=("/etc/cups/cups-pdf-$name.conf")
  printf 'Out %s\nLog %s\n' "$out" "$cups_dir/log" >"/etc/cups/cups-pdf-$name.conf"
  if [ -n "$ppd" ]; then
    lpadmin -p "$name" -E -v "cups-pdf:/$name" -P "$ppd" 2>/dev/null
  else
    lpadmin -p "$name" -E -v "cups-pdf:/$name" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
  fi
}

# stop_cups: ends the server start_cups started and removes the queues' settings; harmless
# when it started nothing.
stop_cups() {
  if [ -n "${cups_pid:-}" ]; then
    kill "$cups_pid" 2>/dev/null || true
    wait "$cups_pid" 2>/dev/null || true
    cups_pid=
  fi
  [ "${#cups_configs[@]}" -gt 0 ] 2>/dev/null && rm -f "${cups_configs[@]}"
  cups_configs=()
  return 0
}
