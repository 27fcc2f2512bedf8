<?php
// Runs a generated sign-up script as a web server would on a POST: the posted
// fields come as JSON in the environment variable ORVANE_POST.
$posted = json_decode((string)getenv('ORVANE_POST'), true);
$_POST = is_array($posted) ? $posted : [];
$_SERVER['REQUEST_METHOD'] = 'POST';
include $argv[1];
