#!/usr/bin/perl
# long_library.pl SOURCE OUTPUT COUNT: a copy of the help library SOURCE with
# COUNT more directory entries in front of its own, named T0000000 ... in
# ascending order (the order that makes a naive search tree a chain), each
# with a short description and a record offset nobody asks for.
use strict;
use warnings;

my ($source, $output, $count) = @ARGV;
die "usage: long_library.pl SOURCE OUTPUT COUNT\n" unless defined $count;
open(my $in, '<:raw', $source) or die "$source: $!\n";
my $lib = do { local $/; <$in> };
close $in;

my $old_first = unpack('V', substr($lib, 24, 4));
my $start = length $lib;
my $entry = 32 + 4;  # the entry and its four-byte description
open(my $out, '>:raw', $output) or die "$output: $!\n";
substr($lib, 24, 4) = pack('V', $count > 0 ? $start : $old_first);
print $out $lib;
for my $i (0 .. $count - 1) {
    my $name = sprintf('T%07d', $i);
    my $next = $i + 1 == $count ? $old_first : $start + ($i + 1) * $entry;
    # bytes 0-3 unused, 4-17 the name (length byte first), 18 the record,
    # 22-25 unused, 26 the description's length, 28 the next entry
    print $out pack('a4 C a13 V a4 v V', '', length $name, $name, 0, '', 4, $next), 'text';
}
close $out or die "$output: $!\n";
