; Russian voice for the pack, with pronunciations the voice's own rules get
; wrong: one-syllable letter names lose their stress, and a few common words
; are stressed on the wrong syllable.
(voice_msu_ru_nsh_clunits)
(lex.add.entry '("сод" nil (((s oo t) 1))))
(lex.add.entry '("коф" nil (((k oo f) 1))))
(lex.add.entry '("зай" nil (((z aa j) 1))))
(lex.add.entry '("заль" nil (((z aa ll) 1))))
(lex.add.entry '("молодец" nil (((m a) 0) ((l ay) 0) ((dd ee c) 1))))
(lex.add.entry '("супер" nil (((s uu) 1) ((pp e r) 0))))
