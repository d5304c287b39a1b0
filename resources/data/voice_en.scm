; English voice for the pack: a little slower than its default pace, and the
; voiced "th" of dhaal that the lexicon would read as "d".
(voice_cmu_us_slt_arctic_hts)
(Parameter.set 'Duration_Stretch 1.3)
(lex.add.entry '("dhaal" nil (((dh aa l) 1))))
(lex.add.entry '("dha" nil (((dh aa) 1))))
